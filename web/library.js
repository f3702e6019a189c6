// JavaScript the game's WebAssembly calls, linked with --js-library.
mergeInto(LibraryManager.library, {
  // SDL's WebAudio code calls emscripten's autoResumeAudioContext (to wake its context on the
  // first touch) and dynCall (to run its mixing step) from inline JavaScript the linker cannot
  // see into; naming them here as dependencies keeps them in the build. The page also wakes the context (page.js), on the events that count
  // as a user's gesture in every browser.
  crestrun_audio_resumes_on_touch__deps: ['$autoResumeAudioContext', '$dynCall'],
  crestrun_audio_resumes_on_touch: function() {
    const sdl = Module['SDL2'];
    if (sdl && sdl.audioContext) autoResumeAudioContext(sdl.audioContext);
  },
});
