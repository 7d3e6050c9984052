// Computed styles: the stylesheet's rules in their order, then the element's
// inline style. Selectors are a single class (".name") or an element name.
var Tamsel = Tamsel || {};

(function () {
  // "top:-0px; height:18px" -> [["top", "-0px"], ["height", "18px"]]
  Tamsel.parseInlineStyle = function (text) {
    var declarations = [];
    var parts = text.split(";");
    for (var i = 0; i < parts.length; i++) {
      var colon = parts[i].indexOf(":");
      if (colon < 0) continue;
      var property = parts[i].slice(0, colon).trim();
      if (property) declarations.push([property, parts[i].slice(colon + 1).trim()]);
    }
    return declarations;
  };

  function matches(selector, element) {
    if (selector.charAt(0) === ".") return element.classes.indexOf(selector.slice(1)) >= 0;
    return selector === element.tag;
  }

  function apply(style, declarations) {
    for (var i = 0; i < declarations.length; i++) style[declarations[i][0]] = declarations[i][1];
  }

  // element: { tag, classes }; inline: declarations from parseInlineStyle.
  Tamsel.computeStyle = function (stylesheet, element, inline) {
    var style = {};
    for (var i = 0; i < stylesheet.rules.length; i++) {
      var rule = stylesheet.rules[i];
      if (matches(rule.selector, element)) apply(style, rule.declarations);
    }
    apply(style, inline);
    return style;
  };
})();
