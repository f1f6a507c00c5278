// Runs inside the game's module, before main(): the data directory lives on IndexedDB (IDBFS)
// and is loaded from it before the game reads a file; each whole save is copied back by
// page.keepSavedData. Where the browser keeps nothing, the game plays from memory.
(function () {
  const page = Module['page'] || (Module['page'] = {});
  const root = '/saved';
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    ENV['XDG_DATA_HOME'] = root;    // the data directory is root/paddock-express
    ENV['PADDOCK_ASSETS'] = '/assets';  // the level records packed into paddock.data
    FS.mkdir(root);
    try {
      if (!window.indexedDB) throw new Error('no IndexedDB');
      FS.mount(IDBFS, {}, root);
    } catch (e) {
      page.storageRefused = true;
      return;
    }
    addRunDependency('saved-data');
    // true: from IndexedDB into memory.
    FS.syncfs(true, function (err) {
      if (err) {
        page.storageRefused = true;
        console.warn('[warning] the saved data could not be read from the browser: ' + err);
      }
      removeRunDependency('saved-data');
    });
  });

  // A copy reads each file it listed once IndexedDB answers; a save finishing meanwhile (its
  // journal removed, say) makes the copy fail on a file that is gone. That save asked for another
  // copy, which then runs on the files as they are: only a copy that fails with nothing changed
  // under it is the browser refusing.
  let syncing = false, again = false;
  page.savedCopies = 0;
  page.syncing = () => syncing || again;
  page.keepSavedData = function () {
    if (page.storageRefused) return;
    if (syncing) { again = true; return; }
    syncing = true;
    // false: from memory into IndexedDB.
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && !again) {
        console.warn('[warning] the saved data could not be kept by the browser: ' + err);
        const why = (err && (err.name || err.message)) || String(err);
        Module['ccall']('paddock_storage_failed', null, ['string'], ['the browser refused to keep it (' + why + ')']);
      } else if (!err) {
        page.savedCopies++;
      }
      if (again) { again = false; page.keepSavedData(); }
    });
  };
})();
