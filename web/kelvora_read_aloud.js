// The Read aloud button beside the frame: it switches the game's own choice (the one the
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
    "#read-aloud{position:fixed;top:3px;right:8px;z-index:2;font:13px/18px monospace;color:#00c8ff;" +
    "background:#000;border:1px solid #ff0000;padding:1px 6px;cursor:pointer}" +
    "#read-aloud[aria-pressed=true]{color:#ffc800}#read-aloud:disabled{color:#404040;cursor:default}" +
    "#read-aloud:focus-visible{outline:2px solid #ffc800}";
  document.head.appendChild(style);
  // Until the game has started there is nothing to ask it.
  const ready = () => window.kelvora && window.kelvora.firstFrameAt !== null && Module._kelvora_reading_aloud;
  const show = () => {
    button.disabled = !ready();
    const on = ready() && Module._kelvora_reading_aloud() === 1;
    button.textContent = on ? "Read aloud: on" : "Read aloud: off";
    button.setAttribute("aria-pressed", on ? "true" : "false");
  };
  // Called straight, as the records' menu calls its commands: the game sleeps in its frame loop.
  button.addEventListener("click", () => {
    if (!ready()) return;
    Module._kelvora_read_aloud(Module._kelvora_reading_aloud() === 1 ? 0 : 1);
    show();
    Module.canvas.focus();
  });
  show();
  // The Practice page switches it too: the button follows.
  setInterval(show, 500);
})();
