// The pupil's records beside the frame: a small menu outside it to download a player's answers
// (to carry to school) and their progress report, and to import answers carried from elsewhere.
// Each runs the desktop program's own command, in a small program beside the game.
(function () {
  "use strict";
  const players = "/home/web_user/.local/share/kelvora/players/";
  const programFolder = "/home/web_user/kelvora/";
  const work = "/tmp/kelvora-page/";
  const messages = [];
  // The page's side of the game, made as the game loads.
  const page = {};
  window.kelvoraRecords = page;
  const game = () => window.kelvora;

  // The commands are a small program of their own (kelvora_commands.js and .wasm), fetched when
  // the menu is first used: the game's own download carries none of them. It has its own file
  // system; each command runs on a copy of the game's players' folder. What it says (its lines
  // on standard output and error) is kept for the menu's note.
  let loading = null;
  const commands = () => {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "kelvora_commands.js";
        script.onload = () => resolve(window.KelvoraCommands({
          print: (text) => { messages.push(String(text)); console.log(text); },
          printErr: (text) => { messages.push(String(text)); console.warn(text); },
        }));
        script.onerror = () => reject(new Error("kelvora_commands.js could not be fetched"));
        document.head.appendChild(script);
      });
      // A failed fetch is tried again at the next use (the network may be back).
      loading.catch(() => { loading = null; });
    }
    return loading;
  };

  const isFolder = (fs, path) => {
    try { return fs.isDir(fs.stat(path).mode); } catch (e) { return false; }
  };
  const same = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
  // Every file under the folder from one file system into the other; a file already there with
  // the same bytes is left as it is.
  const copyFolder = (from, to, folder) => {
    if (!isFolder(from, folder)) return;
    to.mkdirTree(folder);
    for (const name of from.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + name;
      if (isFolder(from, path)) {
        copyFolder(from, to, path + "/");
        continue;
      }
      const bytes = from.readFile(path);
      let there = null;
      try { there = to.readFile(path); } catch (e) {}
      if (!there || !same(there, bytes)) to.writeFile(path, bytes);
    }
  };
  const removeFolder = (fs, folder) => {
    if (!isFolder(fs, folder)) return;
    for (const name of fs.readdir(folder)) {
      if (name === "." || name === "..") continue;
      if (isFolder(fs, folder + name)) removeFolder(fs, folder + name + "/");
      else fs.unlink(folder + name);
    }
    fs.rmdir(folder);
  };
  const read = (fs, path) => {
    try { return fs.readFile(path); } catch (e) { return null; }
  };
  // The command on the game's players as they are now, in the game's language; input, the
  // files handed to it ({path: bytes}). Called straight, not through ccall. Resolves to the exit
  // status, what the command said and the program, whose files hold what it wrote.
  const run = (name, args, input = {}) => commands().then((program) => {
    const fs = program.FS;
    removeFolder(fs, players);
    copyFolder(Module.FS, fs, players);
    const language = Module.UTF8ToString(Module._kelvora_language());
    const catalogue = programFolder + "lang/" + language + ".mo";
    const catalogueBytes = read(Module.FS, catalogue);
    if (catalogueBytes) {
      fs.mkdirTree(programFolder + "lang");
      fs.writeFile(catalogue, catalogueBytes);
    }
    removeFolder(fs, work);
    fs.mkdirTree(work);
    for (const [path, bytes] of Object.entries(input)) fs.writeFile(path, bytes);
    const texts = [programFolder, language, ...args].map((text) => program.allocateUTF8(text));
    messages.length = 0;
    try {
      program._kelvora_use_language(texts[0], texts[1]);
      messages.length = 0;
      return { status: program["_" + name](...texts.slice(2)), said: messages.slice(), fs: fs };
    } finally {
      texts.forEach((text) => program._free(text));
    }
  }, (error) => ({ status: -1, said: ["kelvora: the records menu cannot run: " + error.message], fs: null }));

  // The players of this browser, by the names they play under.
  page.players = () => (game() ? game().folderNames(players) || [] : []).map((folder) => {
    const name = game().fileText(players + folder + "/name.txt");
    return (name || folder).trim();
  }).sort();
  // Each resolves to the command's exit status and what it said, with what it made.
  page.exportAnswers = (player) => run("kelvora_export", [player, work + "answers.history"]).then((done) => ({
    status: done.status,
    said: done.said,
    bytes: done.status === 0 ? read(done.fs, work + "answers.history") : null,
  }));
  page.reportPage = (player) => run("kelvora_report", [player, work + "report.html"]).then((done) => ({
    status: done.status,
    said: done.said,
    html: done.status === 0 ? new TextDecoder().decode(read(done.fs, work + "report.html")) : null,
    csv: done.status === 0 ? read(done.fs, work + "report.csv") : null,
  }));
  // The import's players' folder becomes the game's (with what it added), kept in the browser.
  page.importAnswers = (bytes) => {
    const file = work + "import.history";
    return run("kelvora_import", [file], { [file]: bytes }).then((done) => {
      if (done.fs) {
        copyFolder(done.fs, Module.FS, players);
        game().save();
      }
      return { status: done.status, said: done.said };
    });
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
  // The commands' program is fetched as soon as the pointer or the keyboard comes to the menu.
  const prepare = () => {
    refresh();
    if (ready()) commands().catch(() => {});
  };
  menu.addEventListener("pointerenter", prepare);
  menu.addEventListener("focusin", prepare);
  $("records-export").addEventListener("click", () => {
    const player = $("records-player").value;
    page.exportAnswers(player).then((done) => {
      if (done.bytes) download(done.bytes, "kelvora-" + fileName(player) + ".history", "text/plain");
      note(done.bytes ? player + "'s answers are downloaded: give the file to the teacher." : said(done, "not downloaded"));
      back();
    });
  });
  $("records-report").addEventListener("click", () => {
    const player = $("records-player").value;
    page.reportPage(player).then((done) => {
      if (done.html) download(done.html, "kelvora-report-" + fileName(player) + ".html", "text/html");
      note(done.html ? player + "'s report is downloaded." : said(done, "no report"));
      back();
    });
  });
  $("records-import").addEventListener("click", () => $("records-file").click());
  $("records-file").addEventListener("change", () => {
    const file = $("records-file").files[0];
    $("records-file").value = "";
    if (!file) return back();
    file.arrayBuffer().then((buffer) => page.importAnswers(new Uint8Array(buffer))).then((done) => {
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
