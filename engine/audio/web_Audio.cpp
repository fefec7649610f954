/*
 * Plays music and effects through the browser's Web Audio API, keeping all state in one JavaScript
 * object, Module.pawAudio, that the EM_JS functions share. WebAudio turns file names into paths
 * and passes them on. webAudioOpen has to run first: without that object, as in a browser with no
 * AudioContext, the other functions do nothing. Decoding is asynchronous, so a sound starts in a
 * promise callback, which first checks the marks (musicToken, cancelled, gen) that later calls may
 * have changed meanwhile.
 */
#include "engine/audio/web_Audio.h"

#include <emscripten.h>

#include <string>

#include "engine/store/Store.h"

namespace eng {

namespace {

// clang-format off
EM_JS(void, webAudioOpen, (), {
  if (Module.pawAudio) return;
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return;
  const ctx = new AC();
  const a = Module.pawAudio = {
    ctx: ctx, buffers: {}, music: null, musicToken: 0, effects: {}, cancelled: {}, gen: 0,
    musicGain: ctx.createGain(), fxGain: ctx.createGain(),
  };
  a.musicGain.connect(ctx.destination);
  a.fxGain.connect(ctx.destination);
  const resume = () => { if (ctx.state !== "running") ctx.resume().catch(() => {}); };
  for (const t of ["pointerdown", "keydown", "touchstart"]) window.addEventListener(t, resume, true);
  resume();
  // One decode a file, shared by every play of it; null for a file that is not a sound.
  a.load = (path) => {
    if (!(path in a.buffers)) {
      // The promise itself is stored, so a second play during decoding waits on the same decode,
      // and a failed file stays null without a retry.
      let bytes = null;
      try { bytes = FS.readFile(path); } catch (err) {}
      // The slice copies exactly this file's bytes: decodeAudioData detaches the buffer it is
      // given, and the array may be a view into a larger one.
      a.buffers[path] = bytes === null ? Promise.resolve(null)
        : ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).catch(() => null);
    }
    return a.buffers[path];
  };
});

// The newest request wins: if A takes token 1 and B takes token 2 before A is decoded, A's
// callback finds 1 !== 2 and never starts.
EM_JS(void, webPlayMusic, (const char* cpath, bool loop), {
  const a = Module.pawAudio;
  if (!a) return;
  const path = UTF8ToString(cpath);
  if (a.music) { try { a.music.stop(); } catch (err) {} a.music = null; }
  const token = ++a.musicToken;
  a.load(path).then((buf) => {
    if (!buf || token !== a.musicToken) return;
    const src = a.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = loop;
    src.connect(a.musicGain);
    src.start();
    a.music = src;
  });
});

// Raising the token also drops a track still decoding, which a.music does not hold yet.
EM_JS(void, webStopMusic, (), {
  const a = Module.pawAudio;
  if (!a) return;
  ++a.musicToken;
  if (a.music) { try { a.music.stop(); } catch (err) {} a.music = null; }
});

EM_JS(void, webMusicVolume, (float v), {
  if (Module.pawAudio) Module.pawAudio.musicGain.gain.value = v;
});

// The path is read before the promise, as the C string may be gone by the time the callback runs.
// The cancelled check comes before the others so that its mark is removed whichever way the play
// ends.
EM_JS(void, webPlayEffect, (unsigned id, const char* cpath, bool loop, float pitch, float pan, float gain), {
  const a = Module.pawAudio;
  if (!a) return;
  const gen = a.gen;
  a.load(UTF8ToString(cpath)).then((buf) => {
    if (a.cancelled[id]) { delete a.cancelled[id]; return; }
    if (gen !== a.gen) return;  // every effect was stopped while this one decoded
    if (!buf) return;
    const src = a.ctx.createBufferSource();
    src.buffer = buf;
    src.loop = loop;
    src.playbackRate.value = pitch > 0 ? pitch : 1;
    const g = a.ctx.createGain();
    g.gain.value = gain;
    let out = g;
    if (pan !== 0 && a.ctx.createStereoPanner) {
      // Without createStereoPanner the effect still plays, just unpanned.
      const p = a.ctx.createStereoPanner();
      p.pan.value = Math.max(-1, Math.min(1, pan));
      g.connect(p);
      out = p;
    }
    src.connect(g);
    out.connect(a.fxGain);
    src.onended = () => { if (a.effects[id] === src) delete a.effects[id]; };
    a.effects[id] = src;
    src.start();
  });
});

EM_JS(void, webStopEffect, (unsigned id), {
  const a = Module.pawAudio;
  if (!a) return;
  const src = a.effects[id];
  if (src) { try { src.stop(); } catch (err) {} delete a.effects[id]; }
  else a.cancelled[id] = true;  // still decoding: it never starts
});

// Raising gen makes plays still decoding drop out (started at 0, now 1), so their cancelled marks
// can go too.
EM_JS(void, webStopAllEffects, (), {
  const a = Module.pawAudio;
  if (!a) return;
  for (const id in a.effects) { try { a.effects[id].stop(); } catch (err) {} }
  a.effects = {};
  a.cancelled = {};
  ++a.gen;
});

// Multiplies with each effect's own gain: 0.5 here and 0.4 there gives 0.2.
EM_JS(void, webEffectsVolume, (float v), {
  if (Module.pawAudio) Module.pawAudio.fxGain.gain.value = v;
});
// clang-format on

class WebAudio : public AudioBackend {
 public:
  WebAudio() { webAudioOpen(); }
  void playMusic(const std::string& file, bool loop) override {
    std::string path = Files::instance().fullPath(file);
    if (path.empty()) {
      // A name that resolves to nothing still ends the current track.
      webStopMusic();
      return;
    }
    webPlayMusic(path.c_str(), loop);
  }
  void stopMusic() override { webStopMusic(); }
  void setMusicVolume(float v) override { webMusicVolume(v); }
  void playEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan, float gain) override {
    std::string path = Files::instance().fullPath(file);
    if (!path.empty()) webPlayEffect(id, path.c_str(), loop, pitch, pan, gain);
  }
  void stopEffect(unsigned id) override { webStopEffect(id); }
  void stopAllEffects() override { webStopAllEffects(); }
  void setEffectsVolume(float v) override { webEffectsVolume(v); }
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudio() { return std::make_unique<WebAudio>(); }

}  // namespace eng
