// The page around the game: checks for WebGL2, shows the download's progress, starts the game,
// wakes the sound on the first touch, offers full screen and registers the offline cache.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const status = loading.querySelector('.status');
  const problem = document.getElementById('problem');
  const fullscreen = document.getElementById('fullscreen');

  function showProblem(text) {
    loading.hidden = true;
    canvas.hidden = true;
    fullscreen.hidden = true;
    problem.querySelector('.detail').textContent = text;
    problem.hidden = false;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (typeof WebAssembly !== 'object') {
    showProblem('This browser cannot run WebAssembly. Please open the game in a current version of Chrome, Firefox, Safari or Edge.');
    return;
  }
  if (!hasWebGL2()) {
    showProblem('This browser or device has no WebGL 2, which the game needs to draw. Turning on hardware acceleration in the browser settings, or a current browser, usually helps.');
    return;
  }

  function setProgress(fraction, text) {
    const pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    loading.setAttribute('aria-valuenow', String(pct));
    if (text !== undefined) status.textContent = text;
  }

  // The game's window is the canvas's place on the page, in CSS pixels; SDL draws it at the
  // screen's pixel ratio.
  function fitCanvas() {
    const r = canvas.getBoundingClientRect();
    return { width: Math.round(r.width), height: Math.round(r.height) };
  }

  let wasmFraction = 0;
  let dataFraction = 0;
  const mib = (bytes) => (bytes / (1024 * 1024)).toFixed(1);
  function showDownload() {
    setProgress(0.35 * wasmFraction + 0.6 * dataFraction, 'Downloading…');
  }

  window.Module = {
    canvas: canvas,
    crestrunCanvasSize: fitCanvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Emscripten reports the data package's progress as "Downloading data... (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        dataFraction = Number(m[1]) / Number(m[2]);
        status.textContent = 'Downloading ' + mib(Number(m[1])) + ' of ' + mib(Number(m[2])) + ' MiB…';
        setProgress(0.35 * wasmFraction + 0.6 * dataFraction);
      }
    },
    instantiateWasm: (imports, done) => {
      // Streams the program while counting its bytes, so the bar moves before the data starts.
      fetch('crestrun.wasm', { credentials: 'same-origin' })
        .then((response) => {
          if (!response.ok) throw new Error('crestrun.wasm: HTTP ' + response.status);
          const total = Number(response.headers.get('x-decoded-length') || response.headers.get('content-length') || 0);
          if (!response.body || !total) return response.arrayBuffer();
          const reader = response.body.getReader();
          const parts = [];
          let seen = 0;
          const pump = () => reader.read().then(({ done: finished, value }) => {
            if (finished) {
              const all = new Uint8Array(seen);
              let at = 0;
              for (const p of parts) { all.set(p, at); at += p.length; }
              return all.buffer;
            }
            parts.push(value);
            seen += value.length;
            wasmFraction = Math.min(1, seen / total);
            showDownload();
            return pump();
          });
          return pump();
        })
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => { wasmFraction = 1; showDownload(); done(result.instance, result.module); })
        .catch((e) => showProblem('The game could not be loaded (' + e.message + '). Check the connection and reload the page.'));
      return {};
    },
    onRuntimeInitialized: () => setProgress(0.97, 'Starting…'),
    // Called by the game once its first frame is drawn.
    crestrunStarted: () => {
      setProgress(1, '');
      loading.hidden = true;
      fullscreen.hidden = !(canvas.requestFullscreen || canvas.webkitRequestFullscreen);
    },
    onAbort: (what) => showProblem('The game stopped with an error (' + what + '). Reloading the page starts it again.'),
  };

  // Browsers keep sound off until the page is touched: wake the audio context on the first
  // gesture (a lifted finger or a click counts everywhere; a finger put down does not).
  const WAKE_EVENTS = ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'click', 'keydown'];
  function wakeAudio() {
    const sdl = window.Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state === 'suspended') context.resume();
    if (context && context.state !== 'suspended') {
      for (const kind of WAKE_EVENTS) window.removeEventListener(kind, wakeAudio, true);
    }
  }
  for (const kind of WAKE_EVENTS) window.addEventListener(kind, wakeAudio, true);

  fullscreen.addEventListener('click', () => {
    const enter = canvas.requestFullscreen || canvas.webkitRequestFullscreen;
    if (!enter) return;
    Promise.resolve(enter.call(document.documentElement))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('portrait'))
      .catch(() => {});  // full screen and a locked orientation are offers the browser may refuse
    canvas.focus();
  });

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.info('offline cache unavailable: ' + e.message));
    });
  }

  const script = document.createElement('script');
  script.src = 'crestrun.js';
  script.onerror = () => showProblem('The game could not be loaded. Check the connection and reload the page.');
  document.body.appendChild(script);
})();
