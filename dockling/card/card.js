// The lyrics card: the current lyric line in step with playback and the
// controls previous, play or pause, next and collect. It is told everything
// through the global event "host_message" and reports the user's actions
// through NativeModules.Host.request. ES5 only: it runs in an ES5 engine.

var CONTROL_TAGS = ["prev", "next", "play", "collect"];

// The member of the player's state that enables each control; "collect" is
// always enabled.
var CONTROL_ENABLED_BY = { prev: "canPrevious", play: "canPlay", next: "canNext" };

var CONTROL_ACTIONS = {
  prev: "play_previous",
  play: "toggle_play",
  next: "play_next",
  collect: "toggle_collect"
};

var SHOW_MODES = {
  both: { showControl: true, showLyrics: true },
  control: { showControl: true, showLyrics: false },
  lyrics: { showControl: false, showLyrics: true }
};

function own(object, key) {
  return Object.prototype.hasOwnProperty.call(object, key);
}

function isEnabled(state, tag) {
  return !own(CONTROL_ENABLED_BY, tag) || !!state[CONTROL_ENABLED_BY[tag]];
}

// A "[...]" tag at the start of a text: its content and the text after it.
var LEADING_TAG = /^\[([^\]]*)\]([\s\S]*)$/;

// The third time field is a decimal fraction of a second: ".5" is 500 ms,
// ".34" 340 ms, ".250" 250 ms; digits after the third do not count. It reads
// from its start as the other fields do: NaN without a leading digit.
function readFraction(field) {
  var number = /^\s*([+-]?)(\d+)/.exec(field);
  if (!number) return NaN;
  var ms = parseInt((number[2] + "00").slice(0, 3), 10);
  return number[1] === "-" ? -ms : ms;
}

// "mm:ss.xx" in milliseconds. A missing field counts as 0, fields after the
// third are ignored, and a field that does not read gives NaN.
function readTime(timeText) {
  var fields = timeText.split(/[:.]/);
  var minutes = fields.length > 0 ? parseInt(fields[0], 10) : 0;
  var seconds = fields.length > 1 ? parseInt(fields[1], 10) : 0;
  var fraction = fields.length > 2 ? readFraction(fields[2]) : 0;
  return minutes * 60000 + seconds * 1000 + fraction;
}

// One trimmed piece of the lyric text: the times of the tags at its start and
// its text, or null when it gives no line (an empty tag, no text: headers
// such as "[ar:Someone]"). A piece that does not begin with a tag has no time
// (NaN), nor has one whose tag does not read as a time. Tags after the first
// are further times of the same text only while they read as times, so words
// that begin with a bracket stay words.
function parsePiece(piece) {
  var tag = LEADING_TAG.exec(piece);
  if (!tag) return piece ? { times: [NaN], text: piece } : null;
  if (!tag[1].trim()) return null;
  var times = [readTime(tag[1])];
  var text = tag[2].trim();
  while (!isNaN(times[0]) && (tag = LEADING_TAG.exec(text))) {
    var ms = readTime(tag[1]);
    if (isNaN(ms)) break;
    times.push(ms);
    text = tag[2].trim();
  }
  return text ? { times: times, text: text } : null;
}

// "[mm:ss.xx]text" lines: one per time tag, in order of their times (equal
// times in the text's order), since the progress search takes them as
// ordered. A line without a time is shown but never current; it stays after
// the line it follows in the text (the first one, when that has several
// times). "\r\n" and "\n" give the same lines.
function parseLyric(text) {
  var leading = [];
  var timed = [];
  var follows = leading;
  var pieces = text.split("\n");
  for (var i = 0; i < pieces.length; i++) {
    var piece = parsePiece(pieces[i].trim());
    if (!piece) continue;
    if (isNaN(piece.times[0])) {
      follows.push({ offsetMs: NaN, text: piece.text });
      continue;
    }
    for (var t = 0; t < piece.times.length; t++) {
      var group = { order: timed.length, lines: [{ offsetMs: piece.times[t], text: piece.text }] };
      if (t === 0) follows = group.lines;
      timed.push(group);
    }
  }
  // The engine's sort need not be stable: equal times fall back on the order.
  timed.sort(function (a, b) {
    return a.lines[0].offsetMs - b.lines[0].offsetMs || a.order - b.order;
  });
  // Appended in place: a copy per line would make a long lyric cost the
  // square of its length.
  var lines = leading;
  for (var g = 0; g < timed.length; g++) {
    for (var k = 0; k < timed[g].lines.length; k++) lines.push(timed[g].lines[k]);
  }
  return lines;
}

// The last line whose start has passed (at exactly its start the line before
// is still current); the first line, the title, before any has. Lines without
// a time never are.
function lineIndexAt(lyric, ms) {
  for (var i = lyric.length - 1; i > 0; i--) {
    if (lyric[i].offsetMs < ms) return i;
  }
  return 0;
}

Card({
  data: {
    trackId: "",
    enableAni: false,
    currentHover: "",
    currentActive: "",
    position: 0,
    height: 0,
    lyric: [
      { text: "Sonaro", offsetMs: 0 },
      { text: "Sonaro 2", offsetMs: 3000 }
    ],
    showMode: { showControl: true, showLyrics: true },
    state: {
      canPrevious: false,
      canNext: false,
      canPlay: false,
      isPlaying: false,
      isCollected: false
    },
    classNames: { prev: "", next: "", play: "", collect: "" },
    foregroundColor: "white"
  },

  onReady: function () {
    this.getJSModule("GlobalEventEmitter").addListener("host_message", this.onHostMessage.bind(this));
    this.requestHost({ action: "ready" });
  },

  onHostMessage: function (payload) {
    switch (payload.action) {
      case "update_track":
        this.setTrack(payload);
        break;
      case "update_lyric":
        if (payload.trackId === this.data.trackId) this.setLyric(payload);
        break;
      case "update_progress":
        if (payload.trackId === this.data.trackId) this.setProgressMs(payload.progress);
        break;
      case "update_show_mode":
        if (own(SHOW_MODES, payload.showMode)) {
          var mode = SHOW_MODES[payload.showMode];
          this.setData({ showMode: { showControl: mode.showControl, showLyrics: mode.showLyrics } });
        }
        break;
      case "update_state":
        var state = {}, key;
        for (key in this.data.state) {
          if (own(this.data.state, key)) state[key] = this.data.state[key];
        }
        var mutate = payload.mutate;
        if (mutate && typeof mutate === "object") {
          for (key in mutate) {
            if (own(mutate, key)) state[key] = mutate[key];
          }
        }
        this.setData({ state: state });
        this.updateControlItemClass();
        break;
      case "update_height":
        this.setData({ height: payload.height });
        break;
      case "update_theme":
        console.log("settheme", payload.theme);
        this.setData({ foregroundColor: payload.theme === "light" ? "white" : "black" });
        break;
    }
  },

  // A new track shows its title line at once, without the list's animation.
  setTrack: function (payload) {
    var page = this;
    var title = payload.title;
    if (payload.artist) title += "- " + payload.artist;
    this.setData({ enableAni: false }, function () {
      page.setData({ trackId: payload.trackId, lyric: [{ offsetMs: 0, text: title }], position: 0 }, function () {
        page.setData({ enableAni: true });
      });
    });
  },

  setLyric: function (payload) {
    if (typeof payload.lyric !== "string") return;
    this.setData({ lyric: [this.data.lyric[0]].concat(parseLyric(payload.lyric)) });
  },

  // Called often: renders only when the current line changes.
  setProgressMs: function (ms) {
    var lyric = this.data.lyric;
    var index = lineIndexAt(lyric, ms);
    console.log("index=" + index);
    console.log("ms=" + ms);
    console.log("f=" + (lyric.length > 1 ? lyric[1].offsetMs : NaN));
    if (this.data.position !== index) this.setData({ position: index });
  },

  getControlItemClass: function (tag) {
    if (!isEnabled(this.data.state, tag)) return "disabled";
    if (this.data.currentActive === tag) return "active";
    if (this.data.currentHover === tag) return "hover";
    return "";
  },

  updateControlItemClass: function () {
    var classNames = {};
    for (var i = 0; i < CONTROL_TAGS.length; i++) {
      classNames[CONTROL_TAGS[i]] = this.getControlItemClass(CONTROL_TAGS[i]);
    }
    this.setData({ classNames: classNames });
  },

  onHoverChanged: function (event) {
    var target = event.currentTarget;
    this.setData({ currentHover: target.detail.hover ? target.dataset.tag : "" });
    this.updateControlItemClass();
  },

  onContainerMouseDown: function (event) {
    console.log("container mouse down");
    if (event.button === 2) this.requestHost({ action: "show_context_menu" });
  },

  onMouseDown: function (event) {
    if (event.button === 2) return;
    this.setData({ currentActive: event.currentTarget.dataset.tag });
    this.updateControlItemClass();
  },

  onMouseUp: function (event) {
    if (event.button === 2) return;
    this.setData({ currentActive: "" });
    this.updateControlItemClass();
    if (event.button !== 1) return;
    var tag = event.currentTarget.dataset.tag;
    if (own(CONTROL_ACTIONS, tag) && isEnabled(this.data.state, tag)) {
      this.requestHost({ action: CONTROL_ACTIONS[tag] });
    }
  },

  requestHost: function (request) {
    NativeModules.Host.request(JSON.stringify(request));
  }
});
