// Reads a packed page template (the block that dockling/card/packer writes)
// into plain values. The block layout is described next to the packer.
var Tamsel = Tamsel || {};

(function () {
  var MAGIC = [0x00, 0x61, 0x73, 0x6d];
  var HEADER_STRINGS = 5;
  // Type bytes of the seven sections, in the order they are stored.
  var SECTION_TYPES = [0, 1, 5, 2, 4, 3, 6];
  var STRINGS = 0, STYLESHEET = 1, SCRIPTS = 5, COMPONENTS = 2, APP = 4, PAGES = 3, CONFIG = 6;

  function fail(what) {
    throw new Error("bad template: " + what);
  }

  function hex(b) {
    return (b < 16 ? "%0" : "%") + b.toString(16);
  }

  // UTF-8 bytes to a string; ill-formed input is refused rather than guessed at.
  function decodeUtf8(bytes, start, end) {
    var escaped = "";
    for (var i = start; i < end; i++) escaped += hex(bytes[i]);
    try {
      return decodeURIComponent(escaped);
    } catch (e) {
      fail("a string is not UTF-8");
    }
  }

  function Reader(bytes, start, end) {
    this.bytes = bytes;
    this.at = start;
    this.end = end;
  }
  Reader.prototype.byte = function () {
    if (this.at >= this.end) fail("it ends early");
    return this.bytes[this.at++];
  };
  // Unsigned LEB128, kept within the integers a double holds exactly.
  Reader.prototype.number = function () {
    var value = 0, scale = 1, b;
    do {
      if (scale > 0x800000000) fail("a number is too long");
      b = this.byte();
      value += (b & 0x7f) * scale;
      scale *= 128;
    } while (b & 0x80);
    return value;
  };
  Reader.prototype.span = function (length) {
    if (length > this.end - this.at) fail("it ends early");
    var span = new Reader(this.bytes, this.at, this.at + length);
    this.at += length;
    return span;
  };
  Reader.prototype.text = function () {
    var span = this.span(this.number());
    return decodeUtf8(this.bytes, span.at, span.end);
  };
  Reader.prototype.list = function (readOne) {
    var count = this.number(), items = [];
    for (var i = 0; i < count; i++) items.push(readOne(this));
    return items;
  };

  function stringTable(r) {
    return r.list(function (r) { return r.text(); });
  }

  function stylesheet(r, ref) {
    return {
      fontFaces: r.list(function (r) {
        return { family: ref(r), src: ref(r) };
      }),
      rules: r.list(function (r) {
        return {
          selector: ref(r),
          declarations: r.list(function (r) { return [ref(r), ref(r)]; })
        };
      })
    };
  }

  function scripts(r, ref) {
    return r.list(function (r) { return { name: ref(r), source: ref(r) }; });
  }

  function components(r) {
    return r.list(function () { fail("components are not supported"); });
  }

  function app(r) {
    return r.list(function (r) { return { page: r.number(), script: r.number() }; });
  }

  function pages(r, ref) {
    return r.list(function (r) { return { page: r.number(), render: ref(r) }; });
  }

  function config(r, ref) {
    return ref(r);
  }

  var SECTION_READERS = {};
  SECTION_READERS[STRINGS] = stringTable;
  SECTION_READERS[STYLESHEET] = stylesheet;
  SECTION_READERS[SCRIPTS] = scripts;
  SECTION_READERS[COMPONENTS] = components;
  SECTION_READERS[APP] = app;
  SECTION_READERS[PAGES] = pages;
  SECTION_READERS[CONFIG] = config;

  // bytes: any array-like of byte values (Array, Uint8Array, Buffer).
  // Returns { header, stylesheet, scripts, components, app, pages, config }.
  Tamsel.readTemplate = function (bytes) {
    var r = new Reader(bytes, 0, bytes.length);
    var size = r.byte() + r.byte() * 0x100 + r.byte() * 0x10000 + r.byte() * 0x1000000;
    if (size !== bytes.length) fail("its size field says " + size + " but it has " + bytes.length + " bytes");
    for (var m = 0; m < MAGIC.length; m++) {
      if (r.byte() !== MAGIC[m]) fail("wrong magic");
    }
    var header = [];
    for (var h = 0; h < HEADER_STRINGS; h++) header.push(r.text());
    if (r.byte() !== 0) fail("unknown flags");
    if (r.byte() !== SECTION_TYPES.length) fail("wrong section count");

    var strings = [];
    function ref(r) {
      var index = r.number();
      if (index >= strings.length) fail("string " + index + " is not in the table");
      return strings[index];
    }
    var sections = {};
    for (var s = 0; s < SECTION_TYPES.length; s++) {
      var type = r.byte();
      if (type !== SECTION_TYPES[s]) fail("section " + s + " has type " + type);
      var body = r.span(r.number());
      sections[type] = SECTION_READERS[type](body, ref);
      if (type === STRINGS) strings = sections[type];
      if (body.at !== body.end) fail("section " + type + " has bytes left over");
    }
    if (r.at !== r.end) fail("bytes after the last section");

    return {
      header: header,
      stylesheet: sections[STYLESHEET],
      scripts: sections[SCRIPTS],
      components: sections[COMPONENTS],
      app: sections[APP],
      pages: sections[PAGES],
      config: sections[CONFIG]
    };
  };
})();
