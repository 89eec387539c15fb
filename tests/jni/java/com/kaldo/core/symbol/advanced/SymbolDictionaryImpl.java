package com.kaldo.core.symbol.advanced;

/** A military symbol dictionary: searches, metadata, symbol properties and images. */
public class SymbolDictionaryImpl {
  public static native long nativeCreateDictionary(String type, String path);
  public static native void nativeReleaseDictionary(long handle);
  public static native String[] nativeFindSymbols(long handle, String filterJson);
  public static native String nativeGetMetadata(long handle);
  public static native String nativeGetSymbolProperties(String type, String symbolName);
  public static native boolean nativeGetSymbolImage(String type, String symbolName, android.graphics.Bitmap bitmap);
}
