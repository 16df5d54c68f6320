// Buttons beside the frame for what a child and a teacher cannot know from the title screen:
// Practice, Guided play, How to play and the sound. Each does exactly what its key does: it
// presses and lets go of that key, as the keyboard would (the game never learns the difference).
// They stand first in the bar above the frame; the pupil's answers come next, then Read aloud
// and Full screen, in one row.
"use strict";
(() => {
  const keys = [
    { words: "Practice", code: "KeyP", key: "p", name: "P", title: "The Practice page: missions, players, language (P)" },
    { words: "Guided play", code: "KeyG", key: "g", name: "G", title: "Guided play on or off, on the title (G)" },
    { words: "How to play", code: "F1", key: "F1", name: "F1", title: "How to play (F1)" },
    { words: "Sound", code: "KeyM", key: "m", name: "M", title: "The music on or off (M)" },
  ];
  const style = document.createElement("style");
  style.textContent =
    "#keys{display:flex;gap:6px;flex:none}" +
    "#keys button{font:13px/18px monospace;color:#00c8ff;background:#000;border:1px solid #ff0000;" +
    "padding:1px 6px;cursor:pointer;white-space:nowrap}" +
    "#keys button:focus-visible{outline:2px solid #ffc800}" +
    "#keys .key{color:#ffc800;margin-left:4px}" +
    // In the bar, Read aloud and Full screen sit in the row like the others.
    "#records #read-aloud,#records #fullscreen{position:static;height:auto;flex:none}" +
    // A narrow screen keeps the keys' names only, and the answers' note goes.
    "@media (max-width:1240px){#keys .words{display:none}#keys .key{margin-left:0}#records-note{display:none}}" +
    "@media (max-width:900px){#records{gap:4px!important}#records>*{font-size:11px!important}}";
  document.head.appendChild(style);
  const bar = document.createElement("div");
  bar.id = "keys";
  for (const k of keys) {
    const button = document.createElement("button");
    button.type = "button";
    button.title = k.title;
    button.setAttribute("aria-label", k.title);
    button.dataset.code = k.code;
    button.innerHTML = `<span class="words">${k.words}</span><span class="key">${k.name}</span>`;
    button.addEventListener("click", () => {
      const canvas = document.getElementById("screen");
      canvas.focus({ preventScroll: true });
      const init = { code: k.code, key: k.key, bubbles: true, cancelable: true };
      window.dispatchEvent(new KeyboardEvent("keydown", init));
      window.dispatchEvent(new KeyboardEvent("keyup", init));
    });
    bar.appendChild(button);
  }
  // One row: the keys, the pupil's answers, then Read aloud and Full screen.
  const records = document.getElementById("records");
  if (records) {
    records.prepend(bar);
    for (const id of ["read-aloud", "fullscreen"]) {
      const element = document.getElementById(id);
      if (element) records.appendChild(element);
    }
  } else {
    bar.style.cssText = "position:fixed;top:2px;left:4px;z-index:3";
    document.body.appendChild(bar);
  }
})();
