// Stands in for the game's generated script: the same Module hooks, a canvas drawn each frame.
(function () {
  'use strict';
  var seen = window.standin = { touchstart: 0, touchend: 0, mouseup: 0, frames: 0, data: 0 };  // data: bytes put in
  var canvas = Module.canvas;
  canvas.addEventListener('touchstart', function () { seen.touchstart++; });
  canvas.addEventListener('touchend', function () { seen.touchend++; });
  document.addEventListener('mouseup', function () { seen.mouseup++; });  // where SDL listens

  function fit() {
    var dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(canvas.clientWidth * dpr);
    canvas.height = Math.round(canvas.clientHeight * dpr);
  }
  window.addEventListener('resize', fit);

  function frame() {
    seen.frames++;
    var g = canvas.getContext('2d');
    var w = canvas.width, h = canvas.height;
    g.fillStyle = '#9bd166';  // bleed past the frame
    g.fillRect(0, 0, w, h);
    var s = Math.min(w / 1280, h / 720), fw = 1280 * s, fh = 720 * s;
    var x = (w - fw) / 2, y = (h - fh) / 2;
    g.fillStyle = '#7fc8ee';
    g.fillRect(x, y, fw, fh * 0.6);
    g.fillStyle = '#7fbd4f';
    g.fillRect(x, y + fh * 0.6, fw, fh * 0.4);
    g.strokeStyle = '#3b2f2f';
    g.lineWidth = 6 * s;
    g.strokeRect(x, y, fw, fh);
    g.fillStyle = '#f56b8a';  // one square per touch that reached the canvas
    for (var i = 0; i < seen.touchend + seen.mouseup; i++) g.fillRect(x + (40 + i * 70) * s, y + 40 * s, 50 * s, 50 * s);
    requestAnimationFrame(frame);
  }

  // The runtime's file system, as far as the page uses it to put the package's files in.
  var files = {};
  window.FS = {
    mkdirTree: function () {},
    lookupPath: function () { return { node: {} }; },
    writeFile: function (path, bytes) { files[path] = bytes; seen.data += bytes.length; }
  };
  // The page runs main once the runtime is up and the package is in; main draws the first frame.
  Module.callMain = function () {
    fit();
    frame();
  };
  // as the runtime starts: its hook, main unless the page holds it, then postRun
  setTimeout(function () {
    if (Module.onRuntimeInitialized) Module.onRuntimeInitialized();
    if (!Module.noInitialRun) Module.callMain(Module.arguments);
    (Module.postRun || []).forEach(function (f) { f(); });
  }, 0);
})();
