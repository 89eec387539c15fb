package com.kaldo.core.table;

/** What the feature table edit natives raise for refused rows and fields. */
public class TableException extends RuntimeException {
  public TableException(String message) {
    super(message);
  }
}
