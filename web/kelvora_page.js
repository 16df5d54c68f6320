// The page's side of the web host: the game's data fetched into the program folder before the
// game starts, the canvas, the frame count (and the stepped runs the browser test uses), the
// screenshot download, and Web Audio. Loaded ahead of the compiled game (emcc --pre-js).
(function () {
  "use strict";
  const params = new URLSearchParams(location.search);
  const folder = "/home/web_user/kelvora/";  // the program folder (the web host's)

  // A seed of 16 hex digits fixes the game's random numbers (the test gives the desktop's).
  const seedText = params.get("seed");
  const seeded = seedText !== null && /^[0-9a-fA-F]{16}$/.test(seedText);

  const page = {
    frames: 0,             // ends of frames so far (each wait of the game ends one)
    shownFrames: 0,        // frames put on the canvas
    firstFrameAt: null,    // performance.now() of the first frame shown
    stepped: params.has("step"),
    runTo: 0,              // stepped: the game holds at the end of this frame
    holding: false,        // stepped: the game is held now
    inputWaiter: null,     // the game waiting for the next input event, while it does
    seedHigh: seeded ? parseInt(seedText.slice(0, 8), 16) : null,
    seedLow: seeded ? parseInt(seedText.slice(8), 16) : 0,
    downloads: [],         // names and sizes of the files offered
    missing: [],           // data files the server did not have
    coming: null,          // path -> promise of the file's bytes, for files that come after the start
    streamed: false,       // every file streamed after the start has come (or failed)

    // The rectangle of the frame that changed, put on the canvas straight from the frame's bytes
    // in the program's memory (at rgba in buffer): no copy on the way. The view is made again
    // only when that memory has grown (a new buffer). The canvas is desynchronized: its frames go
    // to the screen without waiting for the page's own painting, which is most of what a frame
    // cost the page. (It keeps its alpha: every pixel of a frame is opaque anyway, and an opaque
    // desynchronized canvas costs the browser's compositor more here.)
    showFrame(buffer, rgba, x, y, width, height) {
      if (!page.context) page.context = Module.canvas.getContext("2d", { desynchronized: true });
      if (!page.image || page.image.data.buffer !== buffer || page.imageAt !== rgba) {
        page.image = new ImageData(new Uint8ClampedArray(buffer, rgba, 640 * 480 * 4), 640, 480);
        page.imageAt = rgba;
      }
      page.context.putImageData(page.image, 0, 0, x, y, width, height);
      if (page.firstFrameAt === null) page.firstFrameAt = performance.now();
      page.shownFrames++;
    },
    endFrame() {
      page.frames++;
      return page.stepped;
    },
    mayGoOn() {
      page.holding = page.frames >= page.runTo;
      return !page.holding;
    },
    // The file handed to the browser as a download; the screenshot's, and the pupil's records'.
    download(bytes, name, type) {
      const url = URL.createObjectURL(new Blob([bytes], { type: type }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    },
    // The game asks for the device's keyboard while a name is typed (kelvora_text_field.js).
    textEntry(typing) {
      page.typing = typing;
      if (window.kelvoraTextField) window.kelvoraTextField(typing);
    },
    offerDownload(bytes, name) {
      page.download(bytes, name, "image/bmp");
      page.downloads.push({ name: name, size: bytes.length });
    },
  };

  // ---- sound ----
  // The context is made on the first key or click (browsers allow sound only after one); until
  // then files are decoded by an offline context and the wanted song waits. Both run at 48 kHz,
  // the rate of the song's recording (Opus), so that it decodes to exactly its length and loops
  // on its ends.
  const Rate = 48000;
  const audio = {
    context: null,
    decoder: null,
    buffers: [null],       // by id; null while decoding or when the file would not decode
    failed: [],
    songGain: null,
    songSource: null,
    playingSong: 0,
    wantedSong: 0,
    volume: 1,
    open() {
      const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      if (!Offline || !(window.AudioContext || window.webkitAudioContext)) return false;
      audio.decoder = new Offline(2, 1, Rate);
      const unlock = () => {
        audio.start();
        for (const type of ["keydown", "mousedown", "pointerdown", "touchstart"])
          window.removeEventListener(type, unlock, true);
      };
      for (const type of ["keydown", "mousedown", "pointerdown", "touchstart"])
        window.addEventListener(type, unlock, true);
      return true;
    },
    start() {
      if (audio.context) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        audio.context = new Context({ sampleRate: Rate });
      } catch (e) {
        audio.context = new Context();
      }
      audio.songGain = audio.context.createGain();
      audio.songGain.gain.value = audio.volume;
      audio.songGain.connect(audio.context.destination);
      if (audio.context.state !== "running") audio.context.resume();
      if (audio.wantedSong) audio.startSong();
    },
    // A file of the program folder, decoded; its id at once, the sound when decoded. A file still
    // streaming is decoded when it comes.
    load(path) {
      const coming = page.coming.get(path);
      if (coming) {
        const id = audio.decode(null, path);
        coming.then((bytes) => {
          if (bytes) audio.decode(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), path, id);
          else audio.failed.push(path);
        });
        return id;
      }
      let bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        audio.failed.push(path);
        return 0;
      }
      return audio.decode(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), path);
    },
    // Decodes into the given id, or a new one; bytes null only takes the id, for bytes to come.
    decode(bytes, name = "an effect", into = 0) {
      const id = into || audio.buffers.length;
      if (!into) audio.buffers.push(null);
      if (!bytes) return id;
      audio.decoder.decodeAudioData(bytes).then(
        (buffer) => {
          audio.buffers[id] = buffer;
          if (audio.wantedSong === id) audio.startSong();
        },
        () => audio.failed.push(name));
      return id;
    },
    ready() {
      return audio.context !== null && audio.context.state !== "closed";
    },
    play(id) {
      const buffer = audio.buffers[id];
      if (!buffer || !audio.ready()) return;
      const source = audio.context.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.context.destination);
      source.start();
    },
    songVolume(volume) {
      audio.volume = volume;
      if (audio.songGain) audio.songGain.gain.value = volume;
    },
    playSong(id) {
      if (audio.playingSong === id && audio.songSource) return;
      audio.stopSongs();
      audio.wantedSong = id;
      audio.startSong();
    },
    startSong() {
      const buffer = audio.buffers[audio.wantedSong];
      if (!buffer || !audio.ready() || audio.songSource) return;
      const source = audio.context.createBufferSource();
      source.buffer = buffer;
      source.loop = true;  // the recording is one whole turn of the tune: it loops on its ends
      source.connect(audio.songGain);
      source.start();
      audio.songSource = source;
      audio.playingSong = audio.wantedSong;
    },
    stopSongs() {
      audio.wantedSong = 0;
      audio.playingSong = 0;
      if (audio.songSource) {
        audio.songSource.stop();
        audio.songSource.disconnect();
        audio.songSource = null;
      }
    },
    close() {
      audio.stopSongs();
      if (audio.context) audio.context.close();
    },
  };
  page.audio = audio;

  // ---- the data ----
  // files.txt lists the program folder's files; each is fetched and written into it. A file the
  // server does not have is left out, and the game treats it as on the desktop. Files named after
  // "later " are not waited for: they stream in, in their order, once the others are in, and the
  // game is told of each as coming (the song's recording, the largest file, plays when it is in).
  // Files named after "asked " are for some games only (the languages' catalogues): each is
  // fetched when the game first asks whether it is on its way, and is on its way until it comes.
  const askedFor = new Map();  // path -> starts the fetch of a file not yet asked for
  class Coming extends Map {
    has(path) {
      const start = askedFor.get(path);
      if (start) {
        askedFor.delete(path);
        start();
      }
      return super.has(path);
    }
  }
  page.coming = new Coming();
  // The list and the first files are asked for as soon as this script runs, beside the program's
  // own download, and written into the program folder once its file system is there; the rest
  // streams in only after that, so that it takes nothing from the program's download.
  const base = Module.dataBase || "";  // where files.txt and data/ are, beside the page by default
  const fetchBytes = (name) =>
    fetch(base + "data/" + name)
      .then((response) => (response.ok ? response.arrayBuffer() : null))
      .catch(() => null)
      .then((buffer) => (buffer ? new Uint8Array(buffer) : null));
  const listed = fetch(base + "files.txt")
    .then((response) => (response.ok ? response.text() : ""))
    .catch(() => "")
    .then((list) => {
      const lines = list.split("\n").map((line) => line.trim()).filter((line) => line && !line.startsWith("#"));
      const kind = (word) => lines.filter((line) => line.startsWith(word + " ")).map((line) => line.slice(word.length + 1).trim());
      const first = lines.filter((line) => !/^(later|asked) /.test(line));
      return { first: first.map((name) => ({ name, bytes: fetchBytes(name) })), later: kind("later"), asked: kind("asked") };
    });
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency("kelvora-data");
    const write = (name, bytes) => {
      if (!bytes) {
        page.missing.push(name);
        return null;
      }
      const path = folder + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes);
      return bytes;
    };
    listed.then(({ first, later, asked }) => {
      // Promised now; a file's promise kept when it has come (or failed).
      const promise = (name) => {
        let arrive;
        page.coming.set(folder + name, new Promise((resolve) => { arrive = resolve; }));
        return () => fetchBytes(name).then((bytes) => {
          write(name, bytes);
          page.coming.delete(folder + name);
          arrive(bytes);
        });
      };
      for (const name of asked) askedFor.set(folder + name, promise(name));
      const arrivals = later.map(promise);
      return Promise.all(first.map(({ name, bytes }) => bytes.then((got) => write(name, got)))).then(() => {
        // The later files one after another once the first files are in.
        arrivals.reduce((previous, fetchNext) => previous.then(fetchNext), Promise.resolve()).then(() => {
          page.streamed = true;
          window.dispatchEvent(new Event("kelvora-streamed"));
        });
      });
    })
      .catch(() => {})
      .then(() => removeRunDependency("kelvora-data"));
  });

  // ---- what the game keeps: settings, and what players have done ----
  // The user's folders of the browser's file system are kept in the browser's storage
  // (IndexedDB): read back before the game starts, written out every two seconds when something
  // changed, and when the page is hidden or left.
  const kept = ["/home/web_user/.config", "/home/web_user/.local/share"];
  page.saving = false;
  page.saves = 0;
  // A save asked for while one is on its way runs once that one ends: what changed in between
  // (a new player, a setting) must not wait for the next timer, nor be taken for saved.
  let waiting = null;
  page.save = (done) => {
    if (typeof IDBFS === "undefined") return done && done();
    if (page.saving) {
      waiting = waiting || [];
      if (done) waiting.push(done);
      return;
    }
    page.saving = true;
    FS.syncfs(false, () => {
      page.saving = false;
      page.saves++;
      if (done) done();
      if (waiting) {
        const next = waiting;
        waiting = null;
        page.save(() => next.forEach((callback) => callback()));
      }
    });
  };
  page.fileText = (path) => {
    try {
      return FS.readFile(path, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  };
  page.folderNames = (path) => {
    try {
      return FS.readdir(path).filter((name) => name !== "." && name !== "..");
    } catch (e) {
      return null;
    }
  };
  // The browser's languages, in the player's order, as a desktop's LANGUAGE ("de_AT:de:en"): the
  // game takes the first it ships (LANG is already the first of them).
  Module.preRun.push(function () {
    const languages = (navigator.languages || [navigator.language || ""]).filter(Boolean);
    // (A program that reads no environment, like the compose benchmark, has no ENV.)
    if (languages.length > 0 && typeof ENV !== "undefined") ENV.LANGUAGE = languages.map((tag) => tag.replace("-", "_")).join(":");
  });
  Module.preRun.push(function () {
    let mounted = false;
    try {
      for (const folder of kept) {
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
      }
      mounted = true;
    } catch (e) {
      console.warn("kelvora: no browser storage; settings last until the page is closed");
    }
    if (!mounted) return;
    addRunDependency("kelvora-storage");
    FS.syncfs(true, (error) => {
      if (error) console.warn("kelvora: the browser storage could not be read; settings start afresh");
      removeRunDependency("kelvora-storage");
      setInterval(() => page.save(), 2000);
      addEventListener("visibilitychange", () => { if (document.visibilityState === "hidden") page.save(); });
      addEventListener("pagehide", () => page.save());
    });
  });

  // The voice: each text said in its language, in place of the one before (the Web Speech API).
  page.speech = {
    said: [],        // the texts handed to the browser, with their languages, oldest first
    silentSaid: false,
    on: false,       // reading aloud is on (the game says so as it switches)
    request: null,   // the Read aloud button's wish, true or false, taken up at the next frame's end
    speak(text, language) {
      page.speech.said.push({ text: text, language: language });
      const synth = window.speechSynthesis;
      if (!synth || typeof SpeechSynthesisUtterance !== "function") return page.speech.silent("this browser has no speech");
      synth.cancel();
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = language;
      utterance.onerror = (event) => {
        if (event.error !== "canceled" && event.error !== "interrupted") page.speech.silent("no voice (" + event.error + ")");
      };
      synth.speak(utterance);
    },
    stop() {
      if (window.speechSynthesis) window.speechSynthesis.cancel();
    },
    silent(why) {
      if (!page.speech.silentSaid) console.warn("kelvora: " + why + ": reading aloud is silent");
      page.speech.silentSaid = true;
    },
  };

  Module.kelvora = page;
  window.kelvora = page;
})();
