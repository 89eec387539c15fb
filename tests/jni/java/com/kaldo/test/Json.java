package com.kaldo.test;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * A strict JSON reader for checking what the natives return: objects become
 * insertion-ordered maps, arrays lists, integers Long, other numbers Double.
 * Refuses white space inside nothing it should not, raw control characters
 * in strings, unknown escapes, leading zeros, duplicate names and any text
 * after the value (IllegalArgumentException with the offset).
 */
public final class Json {
  private final String text;
  private int at = 0;

  private Json(String text) {
    this.text = text;
  }

  public static Object parse(String text) {
    if (text == null) throw new IllegalArgumentException("null text");
    Json reader = new Json(text);
    reader.blanks();
    Object value = reader.value();
    reader.blanks();
    if (reader.at != text.length()) throw reader.error("text after the value");
    return value;
  }

  @SuppressWarnings("unchecked")
  public static Map<String, Object> object(String text) {
    Object value = parse(text);
    if (!(value instanceof Map)) throw new IllegalArgumentException("not an object: " + text);
    return (Map<String, Object>) value;
  }

  @SuppressWarnings("unchecked")
  public static List<Object> array(String text) {
    Object value = parse(text);
    if (!(value instanceof List)) throw new IllegalArgumentException("not an array: " + text);
    return (List<Object>) value;
  }

  private IllegalArgumentException error(String what) {
    return new IllegalArgumentException(what + " at " + at + " of " + text);
  }

  private void blanks() {
    while (at < text.length() && " \t\r\n".indexOf(text.charAt(at)) >= 0) ++at;
  }

  private char peek() {
    if (at >= text.length()) throw error("end of text");
    return text.charAt(at);
  }

  private void expect(char c) {
    if (peek() != c) throw error("expected " + c);
    ++at;
  }

  private void word(String w) {
    if (!text.startsWith(w, at)) throw error("expected " + w);
    at += w.length();
  }

  private Object value() {
    char c = peek();
    switch (c) {
      case '{': return object();
      case '[': return list();
      case '"': return string();
      case 't': word("true"); return Boolean.TRUE;
      case 'f': word("false"); return Boolean.FALSE;
      case 'n': word("null"); return null;
      default: return number();
    }
  }

  private Map<String, Object> object() {
    expect('{');
    Map<String, Object> map = new LinkedHashMap<>();
    blanks();
    if (peek() == '}') { ++at; return map; }
    while (true) {
      blanks();
      String name = string();
      if (map.containsKey(name)) throw error("duplicate name " + name);
      blanks();
      expect(':');
      blanks();
      map.put(name, value());
      blanks();
      if (peek() == ',') { ++at; continue; }
      expect('}');
      return map;
    }
  }

  private List<Object> list() {
    expect('[');
    List<Object> list = new ArrayList<>();
    blanks();
    if (peek() == ']') { ++at; return list; }
    while (true) {
      blanks();
      list.add(value());
      blanks();
      if (peek() == ',') { ++at; continue; }
      expect(']');
      return list;
    }
  }

  private String string() {
    expect('"');
    StringBuilder out = new StringBuilder();
    while (true) {
      char c = peek();
      ++at;
      if (c == '"') return out.toString();
      if (c < 0x20) throw error("raw control character");
      if (c != '\\') { out.append(c); continue; }
      char e = peek();
      ++at;
      switch (e) {
        case '"': out.append('"'); break;
        case '\\': out.append('\\'); break;
        case '/': out.append('/'); break;
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'u':
          if (at + 4 > text.length()) throw error("short \\u escape");
          for (int i = 0; i < 4; ++i) {
            if (Character.digit(text.charAt(at + i), 16) < 0) throw error("bad \\u escape");
          }
          out.append((char) Integer.parseInt(text.substring(at, at + 4), 16));
          at += 4;
          break;
        default: throw error("unknown escape \\" + e);
      }
    }
  }

  private Object number() {
    int start = at;
    if (at < text.length() && text.charAt(at) == '-') ++at;
    int digits = at;
    while (at < text.length() && Character.isDigit(text.charAt(at))) ++at;
    if (at == digits) throw error("expected a value");
    if (at - digits > 1 && text.charAt(digits) == '0') throw error("leading zero");
    boolean integer = true;
    if (at < text.length() && text.charAt(at) == '.') {
      integer = false;
      int fraction = ++at;
      while (at < text.length() && Character.isDigit(text.charAt(at))) ++at;
      if (at == fraction) throw error("empty fraction");
    }
    if (at < text.length() && (text.charAt(at) == 'e' || text.charAt(at) == 'E')) {
      integer = false;
      ++at;
      if (at < text.length() && (text.charAt(at) == '+' || text.charAt(at) == '-')) ++at;
      int exponent = at;
      while (at < text.length() && Character.isDigit(text.charAt(at))) ++at;
      if (at == exponent) throw error("empty exponent");
    }
    String number = text.substring(start, at);
    return integer ? (Object) Long.valueOf(number) : (Object) Double.valueOf(number);
  }
}
