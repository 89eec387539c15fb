package com.kaldo.core.tasks.rv;

/** One warning or error of a solve: its code and detail numbers. */
public class SolveCondition {
  public final int code;
  public int[] details;

  public SolveCondition(int code) {
    this.code = code;
  }

  void setDetails(int[] details) {
    this.details = details;
  }

  @Override
  public String toString() {
    return code + java.util.Arrays.toString(details);
  }
}
