/**
 * @fileoverview What korvald.js calls in index.html's `page` (passed in as Module.page), for
 * the Closure Compiler: the names listed here are kept as they are when korvald.js is
 * minified, since index.html calls and builds them by these names.
 * @externs
 */

/** @record */
function KorvaldPage() {}
KorvaldPage.prototype.draw;
KorvaldPage.prototype.takeKey;
KorvaldPage.prototype.sleep;
KorvaldPage.prototype.whenShown;
KorvaldPage.prototype.tone;
KorvaldPage.prototype.handed;
KorvaldPage.prototype.takeHanded;
KorvaldPage.prototype.playbackStarted;
KorvaldPage.prototype.showStatus;
KorvaldPage.prototype.showPosition;
KorvaldPage.prototype.takeSeek;
KorvaldPage.prototype.waitForNext;
KorvaldPage.prototype.games;

/** @record */
function KorvaldGames() {}
KorvaldGames.prototype.loaded;
KorvaldGames.prototype.read;
KorvaldGames.prototype.names;
KorvaldGames.prototype.get;
KorvaldGames.prototype.keep;
KorvaldGames.prototype.markChecked;
KorvaldGames.prototype.forget;
KorvaldGames.prototype.show;

/** A recording handed to the program: its name and bytes, and what is wrong with it. */
/** @record */
function KorvaldHanded() {}
KorvaldHanded.prototype.name;
KorvaldHanded.prototype.bytes;
KorvaldHanded.prototype.problem;

/** A kept game as the page holds it. */
/** @record */
function KorvaldKeptGame() {}
KorvaldKeptGame.prototype.bytes;
KorvaldKeptGame.prototype.checkedBy;
KorvaldKeptGame.prototype.verifies;

/** @type {KorvaldPage} */
var page;
