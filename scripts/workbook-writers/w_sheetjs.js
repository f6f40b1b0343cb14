// Writes the school's workbook of cells.tsv (see make-workbook-fixtures) with SheetJS,
// as BIFF8 and as the older BIFF5.
const X = require('xlsx');
const fs = require('fs');
const [cellsFile, out8, out5] = process.argv.slice(2);
const book = X.utils.book_new();
let sheet = null;
let range = null;
const put = (ref, cell) => {
  sheet[ref] = cell;
};
const close = () => {
  if (sheet) sheet['!ref'] = range ? X.utils.encode_range(range) : 'A1';
};
for (const line of fs.readFileSync(cellsFile, 'utf8').split('\n')) {
  if (!line) continue;
  const f = line.split('\t');
  if (f[0] === 'sheet') {
    close();
    sheet = {};
    range = null;
    X.utils.book_append_sheet(book, sheet, f[1]);
    continue;
  }
  const r = Number(f[1]);
  const c = Number(f[2]);
  const ref = X.utils.encode_cell({r, c});
  if ('snfd'.includes(f[0])) {
    if (!range) range = {s: {r, c}, e: {r, c}};
    range.s.r = Math.min(range.s.r, r); range.s.c = Math.min(range.s.c, c);
    range.e.r = Math.max(range.e.r, r); range.e.c = Math.max(range.e.c, c);
  }
  switch (f[0]) {
    case 's': put(ref, {t: 's', v: f[3]}); break;
    case 'n': put(ref, {t: 'n', v: Number(f[3])}); break;
    case 'f': put(ref, {t: 'n', v: Number(f[4]), f: f[3], z: f[5]}); break;
    case 'd': put(ref, {t: 'n', v: Number(f[3]), z: f[4]}); break;
    case 'h': (sheet['!rows'] = sheet['!rows'] || [])[r] = {hpt: Number(f[3])}; break;
    case 'm': (sheet['!merges'] = sheet['!merges'] || []).push({s: {r, c}, e: {r: Number(f[3]), c: Number(f[4])}}); break;
    case 'c': (sheet[ref].c = sheet[ref].c || []).push({a: 'Tata Usaha', t: f[3]}); break;
  }
}
close();
X.writeFile(book, out8, {bookType: 'biff8'});
X.writeFile(book, out5, {bookType: 'biff5'});
