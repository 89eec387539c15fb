#include "labeling/expressions/label_expression.h"
