package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/**
 * The buffer and offset natives at the edges of the distance and of the coordinate limit, in Web Mercator: squares
 * near 0, 1e6 and 2^509 by distances within the tolerance, beyond the limit and not finite. A refusal reaches Java
 * with the engine's text, an answer (an empty polygon among them) is the engine's own, byte for byte.
 */
public final class DistanceEdgesTest {
  static final String BEYOND = "Geometry_exception 2 bad_argument: a vertex lies beyond the coordinate limit: "
      + "|x| and |y| of lines and areas may not exceed 2^510 (about 3.35e153)";
  static final String NOT_FINITE = "the distance is not finite";

  static String square(double lo, double hi) {
    return String.format("POLYGON ((%1$s %1$s, %2$s %1$s, %2$s %2$s, %1$s %2$s, %1$s %1$s))", Double.toString(lo),
                         Double.toString(hi));
  }

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    final double inf = Double.POSITIVE_INFINITY, p460 = Math.scalb(1.0, 460);
    final byte[][] squares = {Engine.shape(square(0, 10)), Engine.shape(square(1e6, 2e6)),
                              Engine.shape(square(Math.scalb(1.0, 509), Math.scalb(1.0, 510)))};
    // square, distance, the buffer's refusal and the offset's (null: an answer).
    Object[][] cases = {
      {0, 1e-12, null, null},
      {0, -1e-12, null, null},
      {0, 1e200, BEYOND, null},
      {0, -1e200, null, BEYOND},
      {0, p460, null, null},
      {0, -p460, null, null},
      {0, inf, NOT_FINITE, NOT_FINITE},
      {0, -inf, NOT_FINITE, NOT_FINITE},
      {0, Double.NaN, NOT_FINITE, NOT_FINITE},
      {1, 1e200, BEYOND, null},
      {1, -1e200, null, BEYOND},
      {1, inf, NOT_FINITE, NOT_FINITE},
      {2, p460, BEYOND, null},
      {2, -p460, null, BEYOND},
      {2, Double.NaN, NOT_FINITE, NOT_FINITE},
    };
    for (Object[] c : cases) {
      byte[] shape = squares[(Integer) c[0]];
      double d = (Double) c[1];
      String what = "square " + c[0] + " by " + d;
      String bufferRefusal = (String) c[2], offsetRefusal = (String) c[3];
      if (bufferRefusal != null) {
        raises("buffer of " + what, bufferRefusal, () -> GeometryEngineCore.nativeBuffer(shape, 3857, null, d));
        raises("unioned buffers of " + what, bufferRefusal,
               () -> GeometryEngineCore.nativeBuffer(new byte[][] {shape, shape}, 3857, null, new double[] {1, d}, true));
      } else {
        equal("buffer of " + what, Engine.buffer(shape, 3857, d),
              () -> GeometryEngineCore.nativeBuffer(shape, 3857, null, d));
      }
      for (int join = 0; join <= 3; ++join) {
        final int j = join;
        String offset = "offset with join " + join + " of " + what;
        if (offsetRefusal != null)
          raises(offset, offsetRefusal,
                 () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {shape}, 3857, null, d, j, 2, 0));
        else
          equal(offset, Engine.offset(shape, 3857, d, j, 2, 0),
                () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {shape}, 3857, null, d, j, 2, 0)[0]);
      }
    }
    finish();
  }
}
