// The pupil's records beside the frame: a small menu outside it to download a player's answers
// (to carry to school) and their progress report, and to import answers carried from elsewhere.
// Each runs the game's own command, as the desktop's program does. Loaded before the game, so
// that it hears what the game says on its standard error.
(function () {
  "use strict";
  const players = "/home/web_user/.local/share/kelvora/players/";
  const work = "/tmp/kelvora-page/";
  const messages = [];
  // The page's side of the game, made as the game loads.
  const page = {};
  window.kelvoraRecords = page;
  const game = () => window.kelvora;
  // What the game says while a command runs (its lines on standard output and error), for the
  // menu's note.
  for (const stream of ["print", "printErr"]) {
    const passOn = Module[stream];
    Module[stream] = (text) => {
      messages.push(String(text));
      if (passOn) passOn(text);
    };
  }

  const fresh = (name) => {
    try { Module.FS.mkdirTree(work); } catch (e) {}
    try { Module.FS.unlink(work + name); } catch (e) {}
    return work + name;
  };
  const read = (path) => {
    try { return Module.FS.readFile(path); } catch (e) { return null; }
  };
  // The command called straight, not through ccall: the game is asleep in its frame loop (its
  // stack put away by Asyncify), and ccall would take the command for one that slept too.
  const run = (name, args) => {
    messages.length = 0;
    const texts = args.map((text) => Module.allocateUTF8(text));
    try {
      return { status: Module["_" + name](...texts), said: messages.slice() };
    } finally {
      texts.forEach((text) => Module._free(text));
    }
  };

  // The players of this browser, by the names they play under.
  page.players = () => (game() ? game().folderNames(players) || [] : []).map((folder) => {
    const name = game().fileText(players + folder + "/name.txt");
    return (name || folder).trim();
  }).sort();
  page.exportAnswers = (player) => {
    const out = fresh("answers.history");
    const done = run("kelvora_export", [player, out]);
    return Object.assign(done, { bytes: done.status === 0 ? read(out) : null });
  };
  page.reportPage = (player) => {
    const out = fresh("report.html");
    fresh("report.csv");
    const done = run("kelvora_report", [player, out]);
    return Object.assign(done, {
      html: done.status === 0 ? new TextDecoder().decode(read(out)) : null,
      csv: done.status === 0 ? read(work + "report.csv") : null,
    });
  };
  page.importAnswers = (bytes) => {
    const file = fresh("import.history");
    Module.FS.writeFile(file, bytes);
    const done = run("kelvora_import", [file]);
    game().save();
    return done;
  };

  const download = (bytes, name, type) => game().download(bytes, name, type);
  const fileName = (player) => player.toLowerCase().replace(/[^a-z0-9]+/g, "-").replace(/^-|-$/g, "") || "player";

  // ---- the menu, in the game's colours, above the frame ----
  const menu = document.createElement("nav");
  menu.id = "records";
  menu.setAttribute("aria-label", "The pupil's answers");
  menu.innerHTML =
    '<label>Player <select id="records-player"></select></label>' +
    '<button id="records-export" type="button">Download answers</button>' +
    '<button id="records-report" type="button">Progress report</button>' +
    '<button id="records-import" type="button">Import answers\u2026</button>' +
    '<input id="records-file" type="file" accept=".history" hidden>' +
    '<span id="records-note" role="status"></span>';
  document.body.appendChild(menu);
  const style = document.createElement("style");
  style.textContent =
    "#records{position:fixed;top:0;left:0;right:0;height:26px;display:flex;gap:10px;align-items:center;" +
    "justify-content:center;font:13px/18px monospace;color:#ffc800;background:#000;z-index:1}" +
    "#records button,#records select{font:inherit;color:#00c8ff;background:#000;border:1px solid #ff0000;" +
    "padding:1px 6px;cursor:pointer}#records button:disabled{color:#404040;cursor:default}" +
    "#records button:focus-visible,#records select:focus-visible{outline:2px solid #ffc800}" +
    "#records-note{color:#ffc800;max-width:40%;overflow:hidden;white-space:nowrap;text-overflow:ellipsis}";
  document.head.appendChild(style);
  const $ = (id) => document.getElementById(id);
  const note = (text) => { $("records-note").textContent = text; };
  const said = (done, fallback) => (done.said.length ? done.said[done.said.length - 1].replace(/^kelvora: /, "") : fallback);

  const refresh = () => {
    const select = $("records-player");
    const chosen = select.value;
    const names = page.players();
    select.innerHTML = "";
    for (const name of names) {
      const option = document.createElement("option");
      option.textContent = name;
      select.appendChild(option);
    }
    if (names.includes(chosen)) select.value = chosen;
    const none = names.length === 0;
    select.disabled = $("records-export").disabled = $("records-report").disabled = none || !ready();
    $("records-import").disabled = !ready();
    if (none) select.innerHTML = "<option>nobody yet</option>";
  };
  // Every press of a menu button hands the keyboard back to the game.
  const back = () => Module.canvas.focus();
  // Until the game has started there is nothing to ask it.
  const ready = () => game() && game().firstFrameAt !== null;
  menu.addEventListener("pointerenter", refresh);
  menu.addEventListener("focusin", refresh);
  $("records-export").addEventListener("click", () => {
    const player = $("records-player").value;
    const done = page.exportAnswers(player);
    if (done.bytes) download(done.bytes, "kelvora-" + fileName(player) + ".history", "text/plain");
    note(done.bytes ? player + "'s answers are downloaded: give the file to the teacher." : said(done, "not downloaded"));
    back();
  });
  $("records-report").addEventListener("click", () => {
    const player = $("records-player").value;
    const done = page.reportPage(player);
    if (done.html) download(done.html, "kelvora-report-" + fileName(player) + ".html", "text/html");
    note(done.html ? player + "'s report is downloaded." : said(done, "no report"));
    back();
  });
  $("records-import").addEventListener("click", () => $("records-file").click());
  $("records-file").addEventListener("change", () => {
    const file = $("records-file").files[0];
    $("records-file").value = "";
    if (!file) return back();
    file.arrayBuffer().then((buffer) => {
      const done = page.importAnswers(new Uint8Array(buffer));
      refresh();
      note(said(done, done.status === 0 ? "imported" : "not imported"));
      back();
    });
  });
  refresh();
  const waiting = setInterval(() => {
    if (!ready()) return;
    clearInterval(waiting);
    refresh();
  }, 500);
})();
