package com.kaldo.test;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.Arrays;
import java.util.Objects;
import java.util.function.Predicate;
import java.util.function.Supplier;

/**
 * The checks of the Java tests: each failure is printed with its name, and
 * finish() ends the run with exit code 1 when any failed. A native that
 * raises where no exception is expected fails its check with the message.
 */
public final class Check {
  private static int failures = 0;
  private static int checks = 0;

  private Check() {}

  public static void load(String... libraries) {
    for (String library : libraries) System.loadLibrary(library);
  }

  /** A fresh temporary folder, removed with everything in it when the VM exits. */
  public static File scratchFolder(String prefix) throws IOException {
    File folder = Files.createTempDirectory(prefix).toFile();
    Runtime.getRuntime().addShutdownHook(new Thread(() -> removeTree(folder)));
    return folder;
  }

  private static void removeTree(File file) {
    File[] children = file.listFiles();
    if (children != null) {
      for (File child : children) removeTree(child);
    }
    file.delete();
  }

  private static void fail(String what, String detail) {
    ++failures;
    System.out.println("FAIL " + what + ": " + detail);
  }

  private static String show(Object value) {
    if (value instanceof Object[]) return Arrays.deepToString((Object[]) value);
    if (value instanceof double[]) return Arrays.toString((double[]) value);
    if (value instanceof byte[]) return Arrays.toString((byte[]) value);
    if (value instanceof long[]) return Arrays.toString((long[]) value);
    if (value instanceof int[]) return Arrays.toString((int[]) value);
    return String.valueOf(value);
  }

  /** Equal values (arrays element by element; NaN equals NaN). */
  public static void equal(String what, Object expected, Supplier<?> actual) {
    ++checks;
    try {
      Object value = actual.get();
      if (!Objects.deepEquals(expected, value)) fail(what, "expected " + show(expected) + ", got " + show(value));
    } catch (RuntimeException e) {
      fail(what, "raised " + e);
    }
  }

  /** Each value within tolerance of the expected one. */
  public static void near(String what, double[] expected, double tolerance, Supplier<double[]> actual) {
    ++checks;
    try {
      double[] value = actual.get();
      boolean ok = value != null && value.length == expected.length;
      for (int i = 0; ok && i < expected.length; ++i) ok = Math.abs(value[i] - expected[i]) <= tolerance;
      if (!ok) fail(what, "expected " + show(expected) + " within " + tolerance + ", got " + show(value));
    } catch (RuntimeException e) {
      fail(what, "raised " + e);
    }
  }

  public static void near(String what, double expected, double tolerance, Supplier<Double> actual) {
    near(what, new double[] {expected}, tolerance, () -> new double[] {actual.get()});
  }

  /** A java.lang.RuntimeException (that exact class) with that message (null: none). */
  public static void raises(String what, String message, Runnable call) {
    raises(what, message, false, call);
  }

  /** The same with a message that starts with `prefix`. */
  public static void raisesStartingWith(String what, String prefix, Runnable call) {
    raises(what, prefix, true, call);
  }

  /** The same with a message that holds every one of `parts`. */
  public static void raisesHolding(String what, Runnable call, String... parts) {
    raises(what, String.join("\" ... \"", parts),
           got -> got != null && Arrays.stream(parts).allMatch(got::contains), call);
  }

  private static void raises(String what, String message, boolean prefix, Runnable call) {
    raises(what, message, got -> prefix ? got != null && got.startsWith(message) : Objects.equals(message, got), call);
  }

  private static void raises(String what, String message, Predicate<String> accepts, Runnable call) {
    ++checks;
    try {
      call.run();
      fail(what, "raised nothing, expected \"" + message + "\"");
    } catch (RuntimeException e) {
      if (e.getClass() != RuntimeException.class || !accepts.test(e.getMessage()))
        fail(what, "expected RuntimeException \"" + message + "\", got " + e);
    }
  }

  /** Ends the run: exit code 1 after any failure. */
  public static void finish() {
    if (failures > 0) {
      System.out.println(failures + " of " + checks + " checks FAILED");
      System.exit(1);
    }
    System.out.println("JNI PASS (" + checks + " checks)");
  }
}
