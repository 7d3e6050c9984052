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

// "[mm:ss.xx]text" lines. The third time field counts as milliseconds as it
// reads ([01:02.5] is 62,005 ms); a time that does not read gives NaN and the
// line is kept, shown but never current. The lines keep the text's order.
function parseLyric(text) {
  var lines = [];
  var pieces = text.split("\n");
  for (var i = 0; i < pieces.length; i++) {
    var piece = pieces[i];
    var close = piece.indexOf("]");
    var timeText = (close >= 0 ? piece.slice(1, close) : piece.slice(1, piece.length - 1)).trim();
    var lineText = (close >= 0 ? piece.slice(close + 1) : piece).trim();
    if (!timeText || !lineText) continue;
    var fields = timeText.split(/[:.]/);
    var minutes = fields.length > 0 ? parseInt(fields[0], 10) : 0;
    var seconds = fields.length > 1 ? parseInt(fields[1], 10) : 0;
    var third = fields.length > 2 ? parseInt(fields[2], 10) : 0;
    lines.push({ offsetMs: minutes * 60000 + seconds * 1000 + third, text: lineText });
  }
  return lines;
}

// The line before the first one that starts at or after ms; the first line
// when none does.
function lineIndexAt(lyric, ms) {
  for (var i = 0; i < lyric.length; i++) {
    if (lyric[i].offsetMs >= ms) return Math.max(i - 1, 0);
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
