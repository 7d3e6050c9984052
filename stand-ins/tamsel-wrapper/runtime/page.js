// The page runtime that runs a packed card: its data, rendering into an
// element tree, events, global events, native modules and console. ES5 only,
// so that an embedded ES5 engine can run it. Load template.js, style.js and
// this file, in any order, into one global scope per view.
//
// Host side (everything on the global object Tamsel):
//   Tamsel.registerModule(name, methodNames, invoke)
//       Makes NativeModules[name][method](...) for each method name; a call
//       returns invoke(name, method, argumentsArray).
//   Tamsel.onConsole(sink)      sink(line) gets each console.log line.
//   Tamsel.load(bytes)          Loads a packed template (array-like of byte
//       values), runs its script, renders and calls the page's onReady.
//   Tamsel.emit(name, paramsJson)
//       Global event: paramsJson is the JSON text of an array; each listener
//       of name gets the array's elements as its arguments.
//   Tamsel.mouse(type, id, button)
//       "mousedown" or "mouseup" on the element id (button 1 left, 2 right);
//       the event goes to the element's binding and then to each ancestor's.
//   Tamsel.hover(id)            The pointer is now over element id ("" or
//       null: over nothing). The element and its ancestors are hovered;
//       each element that stops being hovered gets "hoverchange" with
//       currentTarget.detail.hover false, then each newly hovered one gets it
//       with true. hoverchange does not travel to ancestors.
//       A handler gets { type, button (mouse events), detail, target,
//       currentTarget }, each target being { id, tag, dataset, detail }.
//   Tamsel.tree()               The element tree of the last render, plain
//       and JSON-able (read it, do not change it). Each element:
//       { id, tag, classes[], style{property: value} computed from the
//       stylesheet and the inline style, attributes{}, dataset{},
//       bindings{event: method}, children[] }. The root is tag "page", id
//       "0"; the id of child i of element p is p + "." + i.
//   Tamsel.onRender(sink)       sink(tree) is called after every render.
//   Tamsel.data()               The page's data (read it, do not change it).
//   Tamsel.fontFaces()          [{ family, src }] of the stylesheet.
// Errors thrown by the page's code reach the host caller.
var Tamsel = Tamsel || {};

(function () {
  var evaluate = eval; // indirect: evaluates in the global scope
  var NativeModules = {};
  var listeners = {};
  var consoleSink = null;
  var loaded = null; // { page, render, stylesheet }
  var tree = null;
  var renderSink = null;
  var hoveredIds = [];

  var pageConsole = {
    log: function () {
      var parts = [];
      for (var i = 0; i < arguments.length; i++) parts.push(String(arguments[i]));
      if (consoleSink) consoleSink(parts.join(" "));
    }
  };

  var GlobalEventEmitter = {
    addListener: function (name, listener, context) {
      if (!listeners.hasOwnProperty(name)) listeners[name] = [];
      listeners[name].push({ listener: listener, context: context });
    }
  };

  var jsModules = { GlobalEventEmitter: GlobalEventEmitter };

  // Helpers handed to a compiled render function.
  function node(tag, attributes, children) {
    return { tag: tag, attributes: attributes, children: children };
  }
  function text(value) {
    return value === undefined || value === null ? "" : String(value);
  }
  function each(list, build) {
    var nodes = [];
    if (!Array.isArray(list)) return nodes;
    for (var i = 0; i < list.length; i++) nodes = nodes.concat(build(list[i], i));
    return nodes;
  }

  function toElement(raw, id) {
    var element = {
      id: id, tag: raw.tag, classes: [], style: null,
      attributes: {}, dataset: {}, bindings: {}, children: []
    };
    var inline = [];
    for (var name in raw.attributes) {
      if (!raw.attributes.hasOwnProperty(name)) continue;
      var value = raw.attributes[name];
      if (name === "class") element.classes = value.split(/\s+/).filter(Boolean);
      else if (name === "style") inline = Tamsel.parseInlineStyle(value);
      else if (name.indexOf("data-") === 0) element.dataset[name.slice(5)] = value;
      else if (name.indexOf("bind") === 0) element.bindings[name.slice(4)] = value;
      else element.attributes[name] = value;
    }
    element.style = Tamsel.computeStyle(loaded.stylesheet, element, inline);
    for (var i = 0; i < raw.children.length; i++) {
      element.children.push(toElement(raw.children[i], id + "." + i));
    }
    return element;
  }

  function render() {
    var children = loaded.render(loaded.page.data, node, text, each);
    tree = toElement(node("page", {}, children), "0");
    if (renderSink) renderSink(tree);
  }

  // The element id and its ancestors, innermost first; null when id names
  // no element of the current tree.
  function chainOf(id) {
    var path = String(id).split(".");
    if (!tree || path[0] !== "0") return null;
    var chain = [tree];
    for (var i = 1; i < path.length; i++) {
      var next = chain[0].children[Number(path[i])];
      if (!next || String(Number(path[i])) !== path[i]) return null;
      chain.unshift(next);
    }
    return chain;
  }

  function find(id) {
    var chain = chainOf(id);
    return chain ? chain[0] : null;
  }

  function targetOf(element, detail) {
    return { id: element.id, tag: element.tag, dataset: element.dataset, detail: detail };
  }

  function callBinding(element, event) {
    var method = element.bindings[event.type];
    if (!method) return;
    var handler = loaded.page[method];
    if (typeof handler !== "function") throw new Error("the page has no method " + method);
    event.currentTarget = targetOf(element, event.detail);
    handler.call(loaded.page, event);
  }

  function makePage(definition) {
    var page = {};
    for (var key in definition) {
      if (definition.hasOwnProperty(key)) page[key] = definition[key];
    }
    page.data = page.data || {};
    page.setData = function (part, callback) {
      for (var k in part) {
        if (part.hasOwnProperty(k)) page.data[k] = part[k];
      }
      render();
      if (typeof callback === "function") callback.call(page);
    };
    page.getJSModule = function (name) {
      return jsModules[name];
    };
    return page;
  }

  function findBy(list, page) {
    for (var i = 0; i < list.length; i++) {
      if (list[i].page === page) return list[i];
    }
    throw new Error("bad template: page " + page + " is missing");
  }

  Tamsel.registerModule = function (name, methodNames, invoke) {
    var module = NativeModules[name] = {};
    for (var i = 0; i < methodNames.length; i++) {
      (function (method) {
        module[method] = function () {
          return invoke(name, method, Array.prototype.slice.call(arguments));
        };
      })(methodNames[i]);
    }
  };

  Tamsel.onConsole = function (sink) {
    consoleSink = sink;
  };

  Tamsel.load = function (bytes) {
    if (loaded) throw new Error("a page is already loaded");
    var template = Tamsel.readTemplate(bytes);
    var entry = JSON.parse(template.config).entryPage;
    var script = template.scripts[findBy(template.app, entry).script];
    if (!script) throw new Error("bad template: the entry page has no script");
    var definition = null;
    evaluate(script.source)(function Card(d) { definition = d; }, pageConsole, NativeModules);
    if (!definition) throw new Error("the page's script defined no Card");
    loaded = {
      page: makePage(definition),
      render: evaluate(findBy(template.pages, entry).render),
      stylesheet: template.stylesheet
    };
    render();
    if (typeof loaded.page.onReady === "function") loaded.page.onReady();
  };

  Tamsel.emit = function (name, paramsJson) {
    var params = JSON.parse(paramsJson);
    if (!Array.isArray(params)) throw new TypeError("global event parameters must be a JSON array");
    var subscribed = listeners.hasOwnProperty(name) ? listeners[name].slice() : [];
    for (var i = 0; i < subscribed.length; i++) {
      subscribed[i].listener.apply(subscribed[i].context, params);
    }
  };

  Tamsel.mouse = function (type, id, button) {
    if (type !== "mousedown" && type !== "mouseup") throw new Error("not a mouse event: " + type);
    var chain = chainOf(id);
    if (!chain) return;
    var event = { type: type, button: button, detail: {}, target: targetOf(chain[0], {}) };
    for (var i = 0; i < chain.length; i++) callBinding(chain[i], event);
  };

  Tamsel.hover = function (id) {
    var chain = (id === null || id === undefined || id === "") ? [] : (chainOf(id) || []);
    var now = [];
    for (var i = 0; i < chain.length; i++) now.push(chain[i].id);
    var before = hoveredIds;
    hoveredIds = now;
    // Leaving first, so that moving from one control to the next ends with
    // the new one hovered.
    notifyHover(before, now, false);
    notifyHover(now, before, true);
  };

  function notifyHover(ids, except, hovering) {
    for (var i = 0; i < ids.length; i++) {
      if (except.indexOf(ids[i]) >= 0) continue;
      var element = find(ids[i]);
      if (!element) continue;
      var detail = { hover: hovering };
      callBinding(element, { type: "hoverchange", detail: detail, target: targetOf(element, detail) });
    }
  }

  Tamsel.tree = function () {
    return tree;
  };
  Tamsel.onRender = function (sink) {
    renderSink = sink;
  };
  Tamsel.data = function () {
    return loaded ? loaded.page.data : null;
  };
  Tamsel.fontFaces = function () {
    return loaded ? loaded.stylesheet.fontFaces : [];
  };
})();
