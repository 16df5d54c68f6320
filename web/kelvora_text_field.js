// The device's own keyboard for typing a name: a text field off the page, given the focus while
// the game asks for a name (a tablet shows its keyboard only for a field). What is typed into it
// is handed to the game as key presses (kelvora_typed) and the field emptied again; Enter and
// Backspace come as those keys. The field always holds one space, so that a Backspace on an
// empty name still changes it and is heard.
(function () {
  "use strict";
  const Keep = " ";
  const field = document.createElement("input");
  field.type = "text";
  field.id = "name-field";
  field.autocomplete = "off";
  field.setAttribute("autocapitalize", "off");
  field.setAttribute("autocorrect", "off");
  field.spellcheck = false;
  field.setAttribute("aria-label", "Name");
  field.enterKeyHint = "done";
  field.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;" +
    "font-size:16px;pointer-events:none";  // 16 px: no zoom on focus
  field.value = Keep;
  document.body.appendChild(field);

  const type = (text) => {
    if (!text || typeof Module === "undefined" || !Module._kelvora_typed) return;
    const bytes = Module.allocateUTF8(text);
    try {
      Module._kelvora_typed(bytes);
    } finally {
      Module._free(bytes);
    }
  };
  field.addEventListener("input", () => {
    const value = field.value;
    if (value.length < Keep.length) type("\b");
    else type(value.slice(value.startsWith(Keep) ? Keep.length : 0));
    field.value = Keep;
  });
  // Enter and Backspace as keys: the game's own key handling takes those with a key code; a key
  // the on-screen keyboard sends without one ("Unidentified") is left to the field.
  field.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.code === "") {
      type("\r");
      event.preventDefault();
    }
  });
  let typing = false;
  window.kelvoraTextField = (on) => {
    typing = on;
    if (on) {
      field.value = Keep;
      field.focus({ preventScroll: true });
    } else {
      field.blur();
      document.getElementById("screen").focus({ preventScroll: true });
    }
  };
  // A tap on the frame above the game's own letters pad (its top is frame row 264, see
  // ui/letter_pad.hpp) while a name is typed brings the keyboard back; a tap on the pad types on
  // the pad and puts the device's keyboard down, so that it does not cover the pad. (The frame
  // takes its touches itself, so a tap moves no focus on its own.)
  const LetterPadTop = 264;
  const screen = document.getElementById("screen");
  screen.addEventListener("touchend", (event) => {
    if (!typing) return;
    const touch = event.changedTouches[0];
    const box = screen.getBoundingClientRect();
    if (touch && box.height > 0 && (touch.clientY - box.top) * 480 / box.height >= LetterPadTop) field.blur();
    else field.focus({ preventScroll: true });
  });
})();
