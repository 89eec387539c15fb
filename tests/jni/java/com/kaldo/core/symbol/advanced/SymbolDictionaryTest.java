package com.kaldo.core.symbol.advanced;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Engine;
import com.kaldo.test.Json;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

/**
 * The symbol dictionary natives over dictionaries written by the military
 * tests' generator: creation and its refusals (the first adapter of a type
 * stays), searches by keywords and filters through both classes, metadata
 * and symbol properties as strict JSON, symbol values, and symbol images
 * into bitmaps (RGBA 8888 only).
 */
@SuppressWarnings("unchecked")
public final class SymbolDictionaryTest {
  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    String full = Engine.writeDictionary("mil2525c.dat", 0);
    String small = Engine.writeDictionary("mil2525c.dat", 3);

    equal("a null path: 0, nothing raised", 0L, () -> SymbolDictionaryImpl.nativeCreateDictionary("Mil2525C", null));
    raises("another type", "Failed to initialize symbol dictionary. Check that the dictionary path exists. " + full,
           () -> SymbolDictionaryImpl.nativeCreateDictionary("Simple", full));
    raises("a type is case-sensitive", "Failed to initialize symbol dictionary. Check that the dictionary path exists. "
           + full, () -> SymbolDictionaryImpl.nativeCreateDictionary("mil2525c", full));
    raises("no dictionary at the path", "Failed to initialize symbol dictionary. Check that the dictionary path exists. "
           + full + "/none: Could not find or open Sqlite database " + full + "/none/app6b.dat",
           () -> SymbolDictionaryImpl.nativeCreateDictionary("App6B", full + "/none"));
    String damaged = damagedDictionary("app6b.dat");
    raisesStartingWith("a damaged dictionary, named with why", "Failed to initialize symbol dictionary. Check that the "
                       + "dictionary path exists. " + damaged + ": Sqlite database " + damaged
                       + "/app6b.dat is damaged or not a symbol dictionary: ",
                       () -> SymbolDictionaryImpl.nativeCreateDictionary("App6B", damaged));
    equal("handle 0 gives the defaults", true, () -> SymbolDictionaryImpl.nativeFindSymbols(0, "{}") == null
        && SymbolDictionaryImpl.nativeGetMetadata(0) == null && SymbolDictionary.nativeGetFilterNames(0) == null
        && SymbolDictionary.nativeGetFilterValues(0, "x") == null && SymbolDictionary.nativeGetKeywords(0) == null
        && SymbolDictionary.nativeGetSymbolNames(0, null, null, null) == null);
    equal("no dictionary of the type yet", true, () -> SymbolDictionaryImpl.nativeGetSymbolProperties("Mil2525C", "x") == null
        && SymbolDictionary.nativeGetSymbolKeywords("Mil2525C", "x") == null
        && SymbolDictionary.nativeGetSymbolValues("Mil2525C", "x") == null
        && !SymbolDictionary.nativeGetSymbolImage("Mil2525C", "x", new Bitmap(8, 8, Bitmap.RGBA_8888)));

    long h = SymbolDictionaryImpl.nativeCreateDictionary("Mil2525C", full);
    long second = SymbolDictionaryImpl.nativeCreateDictionary("Mil2525C", small);
    equal("two handles", true, () -> h != 0 && second != 0 && h != second);
    String[] all = SymbolDictionaryImpl.nativeFindSymbols(h, "{}");
    equal("every base symbol for no filter", 20, () -> all.length);
    equal("the second handle searches the first adapter's dictionary", Arrays.asList(all),
          () -> Arrays.asList(SymbolDictionaryImpl.nativeFindSymbols(second, "{\"other\":[1,{\"keywords\":[\"Air\"]}]}")));
    SymbolDictionaryImpl.nativeReleaseDictionary(second);
    raises("a released handle", "Invalid symbol dictionary handle.", () -> SymbolDictionaryImpl.nativeGetMetadata(second));

    // Keywords and filters through the filter JSON and through the arrays.
    String[] filters = SymbolDictionary.nativeGetFilterNames(h);
    equal("filters", true, () -> filters.length > 0);
    String filter = filters[0];
    String[] values = SymbolDictionary.nativeGetFilterValues(h, filter);
    equal("values of a filter", true, () -> values.length > 0);
    String[] filtered = SymbolDictionaryImpl.nativeFindSymbols(h,
        "{\"filters\":[{\"" + filter + "\":\"" + values[0] + "\"}],\"unused\":{\"keywords\":[\"x\"]}}");
    equal("a filter narrows the search", true, () -> filtered.length > 0 && filtered.length < all.length);
    equal("the same through the arrays", Arrays.asList(filtered), () -> Arrays.asList(
        SymbolDictionary.nativeGetSymbolNames(h, null, new String[] {filter}, new String[] {values[0]})));
    String[] keywords = SymbolDictionary.nativeGetKeywords(h);
    equal("keywords, at most 20", true, () -> keywords.length > 0 && keywords.length <= 20);
    String[] byKeyword = SymbolDictionaryImpl.nativeFindSymbols(h, "{\"keywords\":[\"" + keywords[0] + "\",7]}");
    equal("a keyword narrows the search", true, () -> byKeyword.length > 0 && byKeyword.length < all.length);
    equal("the same through the arrays", Arrays.asList(byKeyword), () -> Arrays.asList(
        SymbolDictionary.nativeGetSymbolNames(h, new String[] {keywords[0]}, null, null)));
    equal("each search starts afresh", Arrays.asList(all), () -> Arrays.asList(SymbolDictionaryImpl.nativeFindSymbols(h, "[]")));
    raises("filter names without values", "Fewer filter values than filter names.",
           () -> SymbolDictionary.nativeGetSymbolNames(h, null, new String[] {filter}, new String[0]));
    raises("a malformed filter", "The symbol filter is not valid JSON: reached end of data : 13",
           () -> SymbolDictionaryImpl.nativeFindSymbols(h, "{\"keywords\":["));
    equal("and the search is clear after it", Arrays.asList(all),
          () -> Arrays.asList(SymbolDictionaryImpl.nativeFindSymbols(h, null)));

    // Metadata: every filter with its values, then every keyword.
    Map<String, Object> metadata = Json.object(SymbolDictionaryImpl.nativeGetMetadata(h));
    List<Object> listed = (List<Object>) metadata.get("filters");
    equal("metadata filters", filters.length, () -> listed.size());
    equal("a filter's values", Arrays.asList(values), () -> ((Map<String, Object>) listed.get(0)).get(filter));
    equal("metadata keywords: a list of texts", true, () -> !((List<Object>) metadata.get("keywords")).isEmpty()
        && ((List<Object>) metadata.get("keywords")).stream().allMatch(w -> w instanceof String));

    // Symbol properties and values.
    String name = all[0];
    Map<String, Object> properties = Json.object(SymbolDictionaryImpl.nativeGetSymbolProperties("Mil2525C", name));
    equal("property members in order", List.of("keywords", "values", "GeometryConversionType", "GeometryType"),
          () -> List.copyOf(properties.keySet()));
    List<Object> triple = (List<Object>) properties.get("values");
    String[][] pairs = SymbolDictionary.nativeGetSymbolValues("Mil2525C", name);
    equal("values: Category, ID, Style", true, () -> pairs.length == 3 && pairs[0][0].equals("Category")
        && pairs[1][0].equals("ID") && pairs[2][0].equals("Style"));
    equal("the same texts both ways", true, () -> pairs[0][1].equals(((Map<String, Object>) triple.get(0)).get("Category"))
        && pairs[1][1].equals(((Map<String, Object>) triple.get(1)).get("SymbolID"))
        && pairs[2][1].equals(((Map<String, Object>) triple.get(2)).get("StyleFile")));
    equal("keywords", properties.get("keywords"), () -> SymbolDictionary.nativeGetSymbolKeywords("Mil2525C", name));

    // Images.
    Bitmap image = new Bitmap(32, 32, Bitmap.RGBA_8888);
    equal("an image drawn", true, () -> SymbolDictionaryImpl.nativeGetSymbolImage("Mil2525C", name, image));
    equal("with something in it", true, () -> {
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (image.rgba(x, y)[3] != 0) return true;
      return false;
    });
    Bitmap rgb565 = new Bitmap(32, 32, Bitmap.RGB_565);
    rgb565.fill((byte) 7);
    equal("RGB 565 refused", false, () -> SymbolDictionary.nativeGetSymbolImage("Mil2525C", name, rgb565));
    equal("and left unchanged", true, () -> rgb565.all((byte) 7));
    equal("a bitmap smaller than it says", false,
          () -> SymbolDictionary.nativeGetSymbolImage("Mil2525C", name, new Bitmap(32, 32, Bitmap.RGBA_8888, 100)));
    equal("an unknown type", false, () -> SymbolDictionary.nativeGetSymbolImage("App6B", name, image));
    SymbolDictionaryImpl.nativeReleaseDictionary(h);
    finish();
  }

  /** A folder with the test dictionary as `fileName`, its third 4096-byte page zeroed; its path. */
  private static String damagedDictionary(String fileName) {
    String folder = Engine.writeDictionary(fileName, 0);
    Path file = Paths.get(folder, fileName);
    try {
      byte[] bytes = Files.readAllBytes(file);
      Arrays.fill(bytes, 2 * 4096, 3 * 4096, (byte) 0);
      Files.write(file, bytes);
    } catch (IOException e) {
      throw new UncheckedIOException(e);
    }
    return folder;
  }
}
