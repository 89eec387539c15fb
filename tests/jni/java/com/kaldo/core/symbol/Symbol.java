package com.kaldo.core.symbol;

/** A symbol of a graphic. */
public class Symbol {}
