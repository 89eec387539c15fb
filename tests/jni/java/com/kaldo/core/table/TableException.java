package com.kaldo.core.table;

/** What the feature table edit natives raise for refused rows and fields. */
public class TableException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  public TableException(String message) {
    super(message);
  }
}
