// Buttons beside the frame for what a child and a teacher cannot know from the title screen:
// Practice, Guided play, How to play and the sound. Each does exactly what its key does: it
// presses and lets go of that key, as the keyboard would (the game never learns the difference).
"use strict";
(() => {
  const keys = [
    { label: "Practice (P)", code: "KeyP", key: "p", title: "The Practice page: missions, players, language" },
    { label: "Guided play (G)", code: "KeyG", key: "g", title: "Guided play on or off, on the title" },
    { label: "How to play (F1)", code: "F1", key: "F1", title: "How to play" },
    { label: "Sound (M)", code: "KeyM", key: "m", title: "The music on or off" },
  ];
  const style = document.createElement("style");
  style.textContent =
    "#keys{position:fixed;top:2px;left:50%;transform:translateX(-50%);z-index:3;display:flex;gap:6px}" +
    "#keys button{height:22px;padding:0 6px;font:13px/18px monospace;color:#00c8ff;background:#000;" +
    "border:1px solid #ff0000;cursor:pointer;white-space:nowrap}" +
    "#keys button:focus-visible{outline:2px solid #ffc800}" +
    // A narrow screen keeps the buttons' keys only.
    "@media (max-width:760px){#keys .words{display:none}}";
  document.head.appendChild(style);
  const bar = document.createElement("div");
  bar.id = "keys";
  for (const k of keys) {
    const button = document.createElement("button");
    button.type = "button";
    button.title = k.title;
    button.dataset.code = k.code;
    const open = k.label.indexOf("(");
    button.innerHTML = `<span class="words">${k.label.slice(0, open)}</span>${k.label.slice(open)}`;
    button.addEventListener("click", () => {
      const canvas = document.getElementById("screen");
      canvas.focus({ preventScroll: true });
      const init = { code: k.code, key: k.key, bubbles: true, cancelable: true };
      window.dispatchEvent(new KeyboardEvent("keydown", init));
      window.dispatchEvent(new KeyboardEvent("keyup", init));
    });
    bar.appendChild(button);
  }
  document.body.appendChild(bar);
})();
