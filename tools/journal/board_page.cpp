// The board's page, script and style: our own, small, nothing from elsewhere.
#include "board_server.h"

// The script finds its places by the ids here: today, test, class, charts, status, empty and the
// body of runs, so renaming one means changing kBoardScript too. With defer the script runs after
// the page is parsed, when these elements exist. The first option of each list has an empty value,
// meaning no filter, and the script keeps it when it refills the list. The eight headings stand in
// the order in which addRun appends its cells, and the style counts on that order as well. The
// link to the charts stays hidden until a test is chosen.
const char* const kBoardPage = R"(<!DOCTYPE html>
<html lang="uk">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Дошка класу</title>
<link rel="stylesheet" href="/board.css">
<script src="/board.js" defer></script>
</head>
<body>
<header>
<h1>Дошка класу <span id="today"></span></h1>
<form id="filters">
<label>Тест <select id="test"><option value="">усі</option></select></label>
<label>Клас <select id="class"><option value="">усі</option></select></label>
<a id="charts" href="/test" hidden>Діаграми тесту</a>
</form>
<p id="status">Зв'язок…</p>
</header>
<main>
<table id="runs">
<thead><tr><th title="Коли учень завершив роботу">Час</th><th>Учень</th><th>Клас</th><th>Тест</th><th>Бали</th><th>Оцінка</th><th>Успішність</th><th title="Коли результат надійшов до журналу">Надійшло</th></tr></thead>
<tbody></tbody>
</table>
<p id="empty">Сьогодні ще немає результатів.</p>
</main>
</body>
</html>
)";

// poll asks for runs after the highest id shown; a failed request leaves last alone, so the next
// tick asks from the same point. choose raises generation, clears the rows and sets last to 0, and
// an answer to a request begun under the old filters is then dropped. The filters also go into the
// address, so a reload restores them. Saved times compare as text because the stamps run from year
// to second; on a tie the larger id goes on top. On a scale of 12, level gives 0 up to 3, 1 up to
// 6, 2 up to 9 and 3 above.
const char* const kBoardScript = R"(// The board asks for the runs kept after the last one it shows, every second,
// and lists them by the time each was saved on the pupil's computer.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const chosen = { test: params.get('test') || '', class: params.get('class') || '' };
  const body = document.querySelector('#runs tbody');
  let last = 0;
  let generation = 0;

  function cell(row, text, className) {
    const td = document.createElement('td');
    td.textContent = text;
    if (className) td.className = className;
    row.appendChild(td);
    return td;
  }

  // The four levels of a grade, as the charts count them.
  function level(g, s) {
    if (g <= Math.floor(s / 4)) return 0;
    if (g <= Math.floor(s / 2)) return 1;
    if (g <= Math.floor(3 * s / 4)) return 2;
    return 3;
  }

  function testLink(name) {
    const q = new URLSearchParams({ name: name });
    if (chosen.class) q.set('class', chosen.class);
    return '/test?' + q.toString();
  }

  // "2026-12-21T10:41:07" as the board writes it: "10:41", with the day
  // when it is not the day the run was saved.
  function clock(stamp, day) {
    const time = stamp.slice(11, 16);
    if (stamp.slice(0, 10) === day) return time;
    return stamp.slice(8, 10) + '.' + stamp.slice(5, 7) + ' ' + time;
  }

  // The newest run saved on top: a run sent late goes where its time puts it.
  function placeOf(run) {
    for (const row of body.rows) {
      if (row.dataset.saved < run.saved || (row.dataset.saved === run.saved && Number(row.dataset.id) < run.id))
        return row;
    }
    return null;
  }

  function addRun(run) {
    const row = document.createElement('tr');
    row.dataset.id = run.id;
    row.dataset.saved = run.saved;
    row.dataset.shown = Date.now();
    row.className = 'level' + level(run.grade, run.scale);
    cell(row, run.saved.slice(11, 16), 'time');
    cell(row, run.pupil, 'pupil');
    cell(row, run['class'], 'class');
    const test = cell(row, '', 'test');
    const a = document.createElement('a');
    a.href = testLink(run.test);
    a.textContent = run.test;
    test.appendChild(a);
    cell(row, run.score + ' з 120', 'score');
    cell(row, run.grade + ' з ' + run.scale, 'grade');
    cell(row, run.success + '%', 'success');
    cell(row, clock(run.received, run.saved.slice(0, 10)), 'received');
    body.insertBefore(row, placeOf(run));
  }

  function fill(select, values, current) {
    const keep = select.value || current;
    while (select.options.length > 1) select.remove(1);
    for (const v of values) {
      const o = document.createElement('option');
      o.value = v;
      o.textContent = v === '' ? '(без класу)' : v;
      select.appendChild(o);
    }
    if (keep && !values.includes(keep)) {
      const o = document.createElement('option');
      o.value = keep;
      o.textContent = keep;
      select.appendChild(o);
    }
    select.value = keep;
  }

  async function poll() {
    const mine = generation;
    const q = new URLSearchParams({ after: String(last) });
    if (chosen.test) q.set('test', chosen.test);
    if (chosen.class) q.set('class', chosen.class);
    try {
      const answer = await fetch('/api/runs?' + q.toString(), { cache: 'no-store' });
      if (!answer.ok) throw new Error(answer.status);
      const data = await answer.json();
      if (mine !== generation) return;
      document.getElementById('today').textContent = data.today.split('-').reverse().join('.');
      fill(document.getElementById('test'), data.tests, chosen.test);
      fill(document.getElementById('class'), data.classes.filter(c => c !== ''), chosen['class']);
      for (const run of data.runs) {
        addRun(run);
        last = Math.max(last, run.id);
      }
      document.getElementById('empty').hidden = body.rows.length > 0;
      document.getElementById('status').textContent = 'Оновлено о ' + new Date().toLocaleTimeString('uk-UA');
      document.getElementById('status').className = '';
    } catch (e) {
      document.getElementById('status').textContent = 'Немає зв\u2019язку з журналом';
      document.getElementById('status').className = 'lost';
    }
  }

  function choose() {
    chosen.test = document.getElementById('test').value;
    chosen['class'] = document.getElementById('class').value;
    const q = new URLSearchParams();
    if (chosen.test) q.set('test', chosen.test);
    if (chosen['class']) q.set('class', chosen['class']);
    history.replaceState(null, '', q.toString() ? '?' + q.toString() : location.pathname);
    const charts = document.getElementById('charts');
    charts.hidden = !chosen.test;
    if (chosen.test) charts.href = testLink(chosen.test);
    generation += 1;
    last = 0;
    while (body.firstChild) body.removeChild(body.firstChild);
    poll();
  }

  document.getElementById('test').addEventListener('change', choose);
  document.getElementById('class').addEventListener('change', choose);
  const charts = document.getElementById('charts');
  charts.hidden = !chosen.test;
  if (chosen.test) charts.href = testLink(chosen.test);
  poll();
  setInterval(poll, 1000);
})();
)";

// The classes level0 to level3 come from the script and colour just the grade cell. The rule for
// th:nth-child(n+5) right-aligns the headings from the points column on, so a column added before
// it shifts the count. The arrive animation plays whenever a row is inserted: a new run flashes
// yellow for 1.5 seconds, and so does the whole list after a change of filter. A chart takes half
// the window less 150px: 375px in a window 900px high, while at 600px the result of 225px is
// raised to the minimum of 260px.
const char* const kBoardStyle = R"(* { box-sizing: border-box; }
body { margin: 0; font-family: "Liberation Sans", "DejaVu Sans", Arial, sans-serif; background: #fff8e0; color: #1b1b1b; }
header { background: linear-gradient(#ffff80, #ffc040); padding: 12px 24px; border-bottom: 2px solid #606060; }
h1 { margin: 0 0 8px; font-size: 26px; color: #000080; }
h1 span { font-weight: normal; color: #404040; font-size: 20px; margin-left: 12px; }
form { display: flex; gap: 24px; align-items: center; flex-wrap: wrap; }
label { font-size: 16px; }
select { font-size: 16px; margin-left: 6px; min-width: 160px; padding: 2px 4px; }
a { color: #000080; }
#status { margin: 6px 0 0; font-size: 13px; color: #404040; }
#status.lost { color: #b00000; font-weight: bold; }
main { padding: 16px 24px; }
table { border-collapse: collapse; width: 100%; background: #fff; font-size: 17px; }
th { background: #000080; color: #fff; text-align: left; padding: 8px 10px; position: sticky; top: 0; }
td { padding: 7px 10px; border-bottom: 1px solid #d8d8d8; }
td.score, td.grade, td.success, th:nth-child(n+5) { text-align: right; white-space: nowrap; }
td.received { color: #606060; font-size: 15px; text-align: right; white-space: nowrap; }
td.pupil { font-weight: bold; overflow-wrap: anywhere; }
tr.level0 td.grade { color: #c00000; }
tr.level1 td.grade { color: #0032ff; }
tr.level2 td.grade { color: #806000; }
tr.level3 td.grade { color: #008000; }
tbody tr { animation: arrive 1.5s ease-out; }
@keyframes arrive { from { background: #ffff80; } to { background: #fff; } }
#empty { color: #606060; font-size: 17px; }
nav { display: flex; gap: 24px; font-size: 16px; }
.count { margin: 6px 0 0; font-size: 14px; }
.charts { display: grid; grid-template-columns: repeat(auto-fit, minmax(560px, 1fr)); gap: 16px; }
/* Two rows of charts fit one screen; the drawing keeps its proportions inside. */
.chart { width: 100%; height: calc((100vh - 150px) / 2); min-height: 260px; border: 1px solid #606060; background: #fff8e0; }
)";
