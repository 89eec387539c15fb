#pragma once
// Internal to the degree notations, shown for their tests: the scanner that
// normalises degree text to "latitude part|longitude part" and the
// splitter into components. Pure; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_NOT_DEGREES_TEXT = 256;  // normalised text with its terminator
constexpr int PE_NOT_PART_TEXT = 64;      // one component with its terminator

// The six components of a point; an empty field is an absent component.
struct pe_not_parts_t {
  char lat_degrees[PE_NOT_PART_TEXT];
  char lat_minutes[PE_NOT_PART_TEXT];
  char lat_seconds[PE_NOT_PART_TEXT];
  char lon_degrees[PE_NOT_PART_TEXT];
  char lon_minutes[PE_NOT_PART_TEXT];
  char lon_seconds[PE_NOT_PART_TEXT];
};

// Normalises text into out (PE_NOT_DEGREES_TEXT characters): numbers
// separated by single blanks, "^" after a number with a degree mark,
// hemisphere letters kept with their numbers, "|" between latitude and
// longitude. 0, or -1 for text that is no degree text or whose normal form
// does not fit.
int pe_not_scan_degrees(char* out, const char* text);
// Splits normalised text into components; 0, or -1 unless it holds two
// parts of one to three components each, each shorter than 64 characters.
int pe_not_split_degrees(const char* text, pe_not_parts_t* parts);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
