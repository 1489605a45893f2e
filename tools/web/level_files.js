// The level editor's files in the page (a pre-js of its own, beside pre.js): a saved level is
// offered as a download, and the editor's Open button shows a chooser of the levels kept in
// the browser's store (newest first) and of an upload from the player's machine. A chosen
// file goes to the program as bytes only (at most 1 MB, as a level text), through
// mirlobo_page_file; the program opens it on its next frame.
(function () {
  var maxBytes = 1 << 20;

  Module['mirloboDownload'] = function (name, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  };

  // Copies the bytes into the program's memory for the call and frees them after it.
  function hand(name, bytes, stored) {
    var n = bytes ? bytes.length : 0;
    var ptr = n ? Module['_malloc'](n) : 0;
    if (n) HEAPU8.set(bytes, ptr);
    try {
      return Module['ccall']('mirlobo_page_file', 'number', ['string', 'number', 'number', 'number'],
                             [String(name), ptr, n, stored ? 1 : 0]) === 1;
    } finally {
      if (ptr) Module['_free'](ptr);
    }
  }

  function storedLevels(folder) {
    var out = [];
    try {
      FS.readdir(folder).forEach(function (name) {
        if (name.charAt(0) === '.' || !/\.txt$/i.test(name)) return;
        var st = FS.stat(folder + '/' + name);
        if (FS.isFile(st.mode)) out.push({ name: name, time: new Date(st.mtime).getTime() });
      });
    } catch (e) {
      // No folder yet: nothing has been saved in this browser.
    }
    return out.sort(function (a, b) { return b.time - a.time || (a.name < b.name ? -1 : 1); });
  }

  function el(tag, css, text) {
    var e = document.createElement(tag);
    if (css) e.style.cssText = css;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  var buttonCss = 'display:block;width:100%;margin:6px 0;padding:10px;font:bold 18px sans-serif;' +
                  'color:#fff;background:#5a4a9a;border:0;border-radius:8px;cursor:pointer;text-align:left;';

  Module['mirloboChooseFile'] = function (folder, warning) {
    var old = document.getElementById('mirlobo-open');
    if (old) old.remove();
    var veil = el('div', 'position:fixed;inset:0;background:rgba(10,5,25,0.7);display:flex;' +
                  'align-items:center;justify-content:center;z-index:10;');
    veil.id = 'mirlobo-open';
    var box = el('div', 'width:min(90vw,460px);max-height:80vh;overflow:auto;padding:18px;' +
                 'background:#2a1e4a;color:#f4e9ff;border-radius:12px;font:18px sans-serif;');
    box.setAttribute('role', 'dialog');
    box.appendChild(el('div', 'font:bold 22px sans-serif;margin-bottom:10px;', 'Open a level'));
    var close = function () { veil.remove(); document.removeEventListener('keydown', onKey, true); };
    var onKey = function (e) { if (e.key === 'Escape') { e.stopPropagation(); close(); } };
    document.addEventListener('keydown', onKey, true);
    if (warning) box.appendChild(el('div', 'color:#ffd27a;margin:6px 0;', warning));
    var levels = storedLevels(folder);
    box.appendChild(el('div', 'margin:6px 0;', levels.length ? 'Kept in this browser:' :
                       'No level is kept in this browser yet.'));
    levels.forEach(function (level) {
      var b = el('button', buttonCss, level.name);
      b.className = 'mirlobo-stored';
      b.addEventListener('click', function () {
        if (hand(folder + '/' + level.name, null, true)) close();
      });
      box.appendChild(b);
    });
    var problem = el('div', 'color:#ff9a9a;margin:6px 0;min-height:1.2em;');
    var label = el('label', 'display:block;margin:14px 0 6px;', 'Upload a level file: ');
    var input = el('input');
    input.type = 'file';
    input.accept = '.txt,text/plain';
    input.id = 'mirlobo-upload';
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      if (!file) return;
      if (file.size > maxBytes) {
        problem.textContent = file.name + ' is longer than 1 MB: it is not a level text, nothing is opened.';
        return;
      }
      var reader = new FileReader();
      reader.onload = function () {
        if (hand(file.name, new Uint8Array(reader.result), false)) close();
        else problem.textContent = file.name + ' cannot be opened.';
      };
      reader.onerror = function () { problem.textContent = file.name + ' cannot be read.'; };
      reader.readAsArrayBuffer(file);
    });
    label.appendChild(input);
    box.appendChild(label);
    box.appendChild(problem);
    var cancel = el('button', buttonCss + 'text-align:center;background:#8a3a4a;', 'Cancel');
    cancel.addEventListener('click', close);
    box.appendChild(cancel);
    veil.appendChild(box);
    document.body.appendChild(veil);
  };
})();
