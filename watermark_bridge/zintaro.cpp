// The watermark bridge's Java-loadable shared library, libzintaro.so: its two
// natives come whole from the bridge library (detect.cpp); this source, which
// includes nothing, only names the library.
