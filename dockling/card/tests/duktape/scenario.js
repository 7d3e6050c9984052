// The packed card on the page runtime in Duktape: the same ES5 text that the
// view runs, through the main roads of the card.
var passed = 0;
var failed = 0;

function check(name, actual, expected) {
  var a = JSON.stringify(actual), e = JSON.stringify(expected);
  if (a === e) {
    passed++;
    print("ok - " + name);
  } else {
    failed++;
    print("FAIL - " + name + ": got " + a + ", expected " + e);
  }
}

function find(test) {
  var stack = [Tamsel.tree()];
  while (stack.length) {
    var element = stack.shift();
    if (test(element)) return element;
    stack = stack.concat(element.children);
  }
  return null;
}

function control(tag) {
  return find(function (e) { return e.dataset.tag === tag; });
}

function withClass(name) {
  return find(function (e) { return e.classes.indexOf(name) >= 0; });
}

function emit(payload) {
  Tamsel.emit("host_message", JSON.stringify([payload]));
}

var requests = [];
var logs = [];
Tamsel.registerModule("Host", ["request"], function (module, method, args) {
  requests.push(args[0]);
  return 0;
});
Tamsel.onConsole(function (line) { logs.push(line); });
Tamsel.load(templateBytes);
check("onReady sends ready", requests, ['{"action":"ready"}']);
check("first line at load", find(function (e) { return e.tag === "raw-text"; }).attributes.text, "Sonaro");

emit({ action: "update_track", trackId: 1, title: "T", artist: "A" });
emit({ action: "update_lyric", trackId: 1, lyric: "[01:02.5][00:03]b\r\nwords\n[00:03]c\n[00:01]a\n" });
// In time order, equal times in the text's order; the untimed words after
// the line of the first tag before them.
check("lyric lines", Tamsel.data().lyric, [
  { offsetMs: 0, text: "T- A" }, { offsetMs: 1000, text: "a" }, { offsetMs: 3000, text: "b" },
  { offsetMs: 3000, text: "c" }, { offsetMs: 62500, text: "b" }, { offsetMs: NaN, text: "words" }
]);

emit({ action: "update_height", height: 20 });
logs = [];
emit({ action: "update_progress", trackId: 1, progress: 2000 });
check("progress logs", logs, ["index=1", "ms=2000", "f=1000"]);
check("list offset", withClass("lyrics").style.top, "-20px");
emit({ action: "update_progress", trackId: 1, progress: 70000 });
check("last timed line", withClass("lyrics").style.top, "-80px");

logs = [];
emit({ action: "update_theme", theme: "dark" });
check("theme log", logs, ["settheme dark"]);
check("theme colour", withClass("lyrics-item-text").style.color, "black");

emit({ action: "update_state", mutate: { canPrevious: true } });
check("disabled controls", [control("prev").classes, control("play").classes],
  [["control-item"], ["control-item", "disabled"]]);

Tamsel.hover(control("prev").children[0].id);
check("hover", control("prev").classes, ["control-item", "hover"]);

requests = [];
Tamsel.mouse("mousedown", control("prev").id, 1);
check("press", control("prev").classes, ["control-item", "active"]);
Tamsel.mouse("mouseup", control("prev").id, 1);
Tamsel.mouse("mousedown", control("play").id, 1);
Tamsel.mouse("mouseup", control("play").id, 1);
Tamsel.mouse("mousedown", control("collect").id, 2);
check("requests", requests, ['{"action":"play_previous"}', '{"action":"show_context_menu"}']);

emit({ action: "update_show_mode", showMode: "control" });
check("control only", [withClass("lyrics-container"), !!withClass("controls")], [null, true]);

print(passed + " passed, " + failed + " failed");
if (failed > 0) throw new Error("card scenario failed in Duktape");
