// The watermark bridge's Java-loadable shared library; the bridge adds the two
// JNI entry points it exports.
