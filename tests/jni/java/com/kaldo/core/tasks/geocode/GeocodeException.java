package com.kaldo.core.tasks.geocode;

/** A failure of the locator, with the engine's failure code. */
public class GeocodeException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  private final int code;

  public GeocodeException(int code) {
    super("Geocode failure " + code);
    this.code = code;
  }

  /** With the engine's message, which names the file at fault (null when it has none). */
  public GeocodeException(int code, String message) {
    super("Geocode failure " + code + (message == null ? "" : ": " + message));
    this.code = code;
  }

  public int getCode() {
    return code;
  }
}
