// The engine's Java-loadable shared library. The engine libraries are linked
// into it whole; the Java bridge adds the JNI entry points it exports.
