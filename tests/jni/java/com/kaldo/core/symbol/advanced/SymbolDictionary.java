package com.kaldo.core.symbol.advanced;

/** The search side of a symbol dictionary made by SymbolDictionaryImpl. */
public class SymbolDictionary {
  public static native String[] nativeGetFilterNames(long search);
  public static native String[] nativeGetFilterValues(long search, String filterName);
  public static native String[] nativeGetKeywords(long search);
  public static native String[] nativeGetSymbolNames(long search, String[] keywords, String[] filterNames,
                                                     String[] filterValues);
  public static native boolean nativeGetSymbolImage(String type, String symbolName, android.graphics.Bitmap bitmap);
  public static native String nativeGetSymbolKeywords(String type, String symbolName);
  public static native String[][] nativeGetSymbolValues(String type, String symbolName);
}
