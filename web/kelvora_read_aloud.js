// The Read aloud button beside the frame: it asks the game to switch its own choice (the one the
// Practice page shows and settings.toml keeps), and shows whether a voice reads now.
(function () {
  "use strict";
  const button = document.createElement("button");
  button.id = "read-aloud";
  button.type = "button";
  button.disabled = true;
  document.body.appendChild(button);
  const style = document.createElement("style");
  style.textContent =
    "#read-aloud{position:fixed;top:3px;right:120px;z-index:2;font:13px/18px monospace;color:#00c8ff;" +
    "background:#000;border:1px solid #ff0000;padding:1px 6px;cursor:pointer}" +
    "#read-aloud[aria-pressed=true]{color:#ffc800}#read-aloud:disabled{color:#404040;cursor:default}" +
    "#read-aloud:focus-visible{outline:2px solid #ffc800}";
  document.head.appendChild(style);
  // Until the game has started there is nothing to ask it.
  const speech = () => (window.kelvora && window.kelvora.firstFrameAt !== null ? window.kelvora.speech : null);
  // The page is touched only when the button's state changed: a page left alone is not laid out
  // and painted again five times a second.
  let shown = null;
  const show = () => {
    const s = speech();
    const on = s !== null && s.on;
    const state = `${!s} ${on}`;
    if (state === shown) return;
    shown = state;
    button.disabled = !s;
    button.textContent = on ? "Read aloud: on" : "Read aloud: off";
    button.setAttribute("aria-pressed", on ? "true" : "false");
  };
  // The game takes the wish up at the end of its frame (it is asleep in its frame loop now, and
  // is never called into from here); the button follows once it has.
  button.addEventListener("click", () => {
    const s = speech();
    if (!s) return;
    s.request = !s.on;
    Module.canvas.focus();
  });
  show();
  // The game says when the choice changes (the button's wish, or the Practice page's row); until
  // its first frame the button looks now and then whether there is a game to ask, and then stops.
  window.addEventListener("kelvora-speech", show);
  const starting = setInterval(() => {
    if (!speech()) return;
    clearInterval(starting);
    show();
  }, 200);
})();
