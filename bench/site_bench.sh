#!/usr/bin/env bash
# Times `site build` of a generated site (bench/site_bench_gen.sh: 10 projects, 3 versions each, 116
# classes a version, every version documented by `build`) and Hugo twice: on the same number of Markdown
# pages of the same size with a minimal layout, and on the version pages' own HTML with a layout of about
# the weight of the site's chrome. Reports the best wall time of BENCH_RUNS runs and its peak memory (GNU
# time) for each, the bytes of the generated stylesheet beside the pages written, and where the site
# build spends its CPU time (perf samples with call stacks, each counted in the innermost part it falls
# in). Any failed run fails the bench.
# Last, a rebuild with nothing changed against a clean build in alternated rounds (rebuild_rounds below).
# With --rebuild only the site is generated and the rounds run: no Hugo, no perf.
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3), PROJECTS, VERSIONS, CLASSES,
# and for the rounds BENCH_ROUNDS, BENCH_QUIET_LOAD, BENCH_QUIET_WAIT.
# Hugo and perf come from Debian's hugo and linux-perf packages, installed here when missing; nothing
# else uses them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
cli="$build/bin/quillmark-cli"
rebuild_only=""
[ "${1:-}" = --rebuild ] && rebuild_only=1

[ -x /usr/bin/time ] || { echo "site_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
missing=()
[ -n "$rebuild_only" ] || command -v hugo >/dev/null 2>&1 || missing+=(hugo)
[ -n "$rebuild_only" ] || command -v perf >/dev/null 2>&1 || missing+=(linux-perf)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quillmark-cli >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-site-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

echo "site_bench: generating and documenting the projects (not timed)"
"$root/bench/site_bench_gen.sh" "$cli" "$work"
site="$work/site"
read -r pages bytes < <(find "$site/projects" -path '*/versions/*' -name '*.html' -printf '%s\n' |
                        awk '{ n++; s += $1 } END { print n, int(s / n) }')
echo "site_bench: $pages version pages, $bytes bytes each on average"

# best <label> <log> <command...>: runs the command BENCH_RUNS times and leaves "seconds peak_KiB
# cpu_seconds" of the fastest in $work/best.<label>. A run that fails stops the bench: it runs in this
# shell, not in a pipeline or a process substitution, so that its exit is the script's. With $fresh set,
# that folder is removed before each run (untimed), so every run builds from nothing.
fresh=""
best() {
  local label="$1" log="$2" i; shift 2
  : > "$work/runs.$label"
  for ((i = 0; i < runs; i++)); do
    [ -z "$fresh" ] || rm -rf "$fresh"
    if ! /usr/bin/time -f '%e %M %U %S' -o "$work/time.$label" "$@" > "$log" 2>&1; then
      echo "site_bench: $label failed (run $((i + 1)) of $runs):" >&2
      tail -20 "$log" >&2
      exit 1
    fi
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time.$label" >> "$work/runs.$label"
  done
  sort -n "$work/runs.$label" | head -1 > "$work/best.$label"
}

# The rebuild with nothing changed against a clean build of the same site, in BENCH_ROUNDS (default 7)
# alternated rounds, a clean build into an emptied output (emptied untimed) and then a rebuild over it, so
# that both meet the same load; the ratio is taken round by round and the median reported. Before each
# round it waits up to BENCH_QUIET_WAIT seconds (default 120) for the one-minute load average to fall to
# BENCH_QUIET_LOAD (default a quarter of the hardware threads), and each round's figures are printed with
# the load average it started at. Last, the files a rebuild writes anew (newer than a mark set before it;
# the downloads are staged afresh by every run).
load_average() { cut -d' ' -f1 /proc/loadavg; }
wait_for_quiet() {
  local quiet="${BENCH_QUIET_LOAD:-$(( $(nproc) / 4 > 0 ? $(nproc) / 4 : 1 ))}" waited=0
  while awk -v now="$(load_average)" -v quiet="$quiet" 'BEGIN { exit !(now > quiet) }' &&
        [ "$waited" -lt "${BENCH_QUIET_WAIT:-120}" ]; do
    sleep 5
    waited=$((waited + 5))
  done
}
# timed_site_build <label>: one site build, its wall seconds in $elapsed; a failure stops the bench (it runs
# in this shell, so its exit is the script's).
timed_site_build() {
  local start="$EPOCHREALTIME"
  if ! "$cli" site build "$site/.quillmark-site" --porcelain > "$work/$1.log" 2>&1; then
    echo "site_bench: $1 failed:" >&2
    tail -20 "$work/$1.log" >&2
    exit 1
  fi
  elapsed=$(awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.3f", end - start }')
}
rebuild_rounds() {
  local rounds="${BENCH_ROUNDS:-7}" i load clean
  echo "rebuild with nothing changed against a clean build, $rounds alternated rounds:"
  rm -rf "$site/output"
  timed_site_build warm-up  # untimed: the page cache and the record are as in every round after it
  : > "$work/rounds"
  for ((i = 1; i <= rounds; i++)); do
    wait_for_quiet
    load=$(load_average)
    rm -rf "$site/output"
    timed_site_build clean
    clean="$elapsed"
    timed_site_build rebuild
    echo "$clean $elapsed $load" >> "$work/rounds"
    awk -v i="$i" -v c="$clean" -v r="$elapsed" -v l="$load" \
      'BEGIN { printf "  round %d: clean %.3f s, rebuild %.3f s (%.2fx), load average %s\n", i, c, r, r / c, l }'
  done
  touch "$work/mark"
  sleep 1
  timed_site_build rebuild
  local rewritten total
  rewritten=$(find "$site/output" -type f -newer "$work/mark" | wc -l)
  total=$(find "$site/output" -type f | wc -l)
  sort -n -k1,1 "$work/rounds" | awk '{ c[NR] = $1 } END { print c[int((NR + 1) / 2)] }' > "$work/median.clean"
  sort -n -k2,2 "$work/rounds" | awk '{ r[NR] = $2 } END { print r[int((NR + 1) / 2)] }' > "$work/median.rebuild"
  awk '{ print $2 / $1, $3 }' "$work/rounds" | sort -n | awk -v c="$(cat "$work/median.clean")" \
    -v r="$(cat "$work/median.rebuild")" -v rewritten="$rewritten" -v total="$total" '
    { ratio[NR] = $1; if (NR == 1 || $2 < low) low = $2; if (NR == 1 || $2 > high) high = $2 }
    END {
      printf "rebuild with nothing changed: %.3f s against a clean build'"'"'s %.3f s, %.2fx (median of %d rounds'"'"' ratios, %.2f to %.2f; load average %s to %s); %d of %d files written anew\n",
             r, c, ratio[int((NR + 1) / 2)], NR, ratio[1], ratio[NR], low, high, rewritten, total
    }'
}
if [ -n "$rebuild_only" ]; then
  rebuild_rounds
  exit 0
fi

# Clean builds: a rebuild into the last run's output leaves its unchanged version folders alone.
fresh="$site/output"
best site "$work/site.log" "$cli" site build "$site/.quillmark-site" --porcelain
fresh=""
read -r site_s site_kib site_cpu < "$work/best.site"
site_pages=$(find "$site/output" -name '*.html' | wc -l)
site_errors=$(grep -c '^E' "$work/site.log" || true)
# The generated stylesheet (ul_<stamp>.css; the hand-written ul_site_<stamp>.css beside it does not grow).
site_css=$(find "$site/output/css" -maxdepth 1 -name 'ul_*.css' ! -name 'ul_site_*' -printf '%f\n' | head -1)
site_css_bytes=$([ -n "$site_css" ] && stat -c %s "$site/output/css/$site_css" || echo 0)

# Where the time goes: each sample goes to the innermost frame that belongs to one of the parts.
shares="perf not usable here"
rm -rf "$site/output"
if perf record -q -e cpu-clock -F 999 --call-graph dwarf -o "$work/perf.data" -- \
     "$cli" site build "$site/.quillmark-site" --porcelain > /dev/null 2>&1; then
  shares=$(perf script -i "$work/perf.data" -F ip,sym 2>/dev/null | awk '
    function part(s) {
      if (s ~ /^(Quillmark::)?Templates::/) return "template engine"
      if (s ~ /^(Quillmark::)?(SitePageRenderer|make_numbered_cards|make_entry_pairs|make_link_entries|make_api_item_entries|list_item_paths)|^Lumora::|^Strata::/) return "page renderer"
      if (s ~ /^(Quillmark::)?(markdown_to_html|add_heading_anchors)|^md_/) return "markdown"
      if (s ~ /^(__GI_)?(__libc_)?(write|pwrite64|writev|open64|openat64|close|fsync|fdatasync|copy_file_range|sendfile|rename|unlink|mkdir|read|pread64|__libc_write|__write)$/ ||
          s ~ /^std::(filesystem|__basic_file|basic_filebuf|basic_ofstream|basic_ifstream|basic_fstream)/ ||
          s ~ /^(ksys_|vfs_|ext4_|do_sys_open|__x64_sys_(write|openat|close|read|copy_file_range|fsync|rename|unlink|mkdir))/) return "file I/O"
      return ""
    }
    /^[[:space:]]*$/ { if (n) { total++; got[found == "" ? "other" : found]++ } n = 0; found = ""; next }
    { n++; if (found == "") { s = $0; sub(/^[[:space:]]*[0-9a-f]+[[:space:]]+/, "", s); sub(/\+0x[0-9a-f]+$/, "", s); sub(/ \(inlined\)$/, "", s); found = part(s) } }
    END {
      if (n) { total++; got[found == "" ? "other" : found]++ }
      split("template engine,page renderer,markdown,file I/O,other", order, ",")
      for (i = 1; i <= 5; i++) printf "%s%s %.0f%%", (i > 1 ? ", " : ""), order[i], 100 * got[order[i]] / (total ? total : 1)
      printf " (%d samples)\n", total
    }')
fi

# Hugo, twice: from Markdown files as large as an average version page with a minimal layout, and from
# the version pages themselves (the HTML that `build` made, which is where `site build` starts) with a
# layout of about the weight of the site's chrome: a bar with every project, the version's pages in a
# sidebar, its sibling versions and a footer. The time-out per page is far above Hugo's default, which a
# loaded machine exceeds.
version_dirs=$(find "$site/projects" -mindepth 3 -maxdepth 3 -path '*/versions/*' -type d | wc -l)
[ "$pages" -gt 0 ] && [ "$version_dirs" -gt 0 ] || { echo "site_bench: the generated site has no version pages" >&2; exit 1; }
hugo_site() {  # hugo_site <dir>
  mkdir -p "$1/layouts/_default" "$1/content"
  cat > "$1/hugo.toml" <<'TOML'
baseURL = "http://localhost/"
title = "Bench"
disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]
timeout = "600s"
# quillmark writes code plainly; highlighting would be most of Hugo's time.
[markup.highlight]
codeFences = false
TOML
  cat > "$1/layouts/_default/list.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title></head>
<body><ul>{{ range .Pages }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a></li>{{ end }}</ul></body></html>
HTML
}

hugo_md="$work/hugo-md"
hugo_site "$hugo_md"
cat > "$hugo_md/layouts/_default/single.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title><link rel="stylesheet" href="/site.css"></head>
<body><nav><a href="/">Home</a> <a href="{{ .Parent.RelPermalink }}">{{ .Parent.Title }}</a></nav>
<main>{{ .Content }}</main></body></html>
HTML
body="$work/body.md"
: > "$body"
for ((m = 0; $(stat -c %s "$body") < bytes; m++)); do
  cat >> "$body" <<MD
## step$m

Returns the value of step $m, scaled by \`factor\`. It is copied cheaply and can be shared between
threads once built; the **mode** says how the samples are combined.

| parameter | meaning |
|---|---|
| factor | scale applied to the result |
| mode | how the samples are combined |

\`\`\`cpp
double step$m(double factor, Mode mode) const;
\`\`\`

MD
done
per_dir=$(( (pages + version_dirs - 1) / version_dirs ))
for ((i = 0; i < pages; i++)); do
  dir="$hugo_md/content/v$((i / per_dir))"
  [ -d "$dir" ] || { mkdir -p "$dir"; printf -- '---\ntitle: "Version %s"\n---\n' "$((i / per_dir))" > "$dir/_index.md"; }
  { printf -- '---\ntitle: "Widget%s"\n---\n\n' "$i"; cat "$body"; } > "$dir/widget$i.md"
done
best hugo-md "$work/hugo-md.log" hugo --quiet --source "$hugo_md" --destination "$work/hugo-md-out"
read -r md_s md_kib md_cpu < "$work/best.hugo-md"
md_pages=$(find "$work/hugo-md-out" -name '*.html' | wc -l)

hugo_html="$work/hugo-html"
hugo_site "$hugo_html"
cat > "$hugo_html/layouts/_default/single.html" <<'HTML'
<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{ .Title }} - {{ .Site.Title }}</title><link rel="stylesheet" href="/site.css"><script src="/site.js" defer></script></head>
<body><a class="skip" href="#main">Skip to content</a>
<header class="titlebar"><a class="brand" href="/">{{ .Site.Title }}</a>
<nav class="projects"><ul>{{ range .Site.Sections }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a></li>{{ end }}</ul></nav></header>
<div class="docs-bar"><a href="{{ .CurrentSection.Parent.RelPermalink }}">{{ .CurrentSection.Parent.Title }}</a> / <a href="{{ .CurrentSection.RelPermalink }}">{{ .CurrentSection.Title }}</a> / {{ .Title }}</div>
<div class="doc-body"><aside class="sidebar">
<nav class="versions"><ul>{{ range .CurrentSection.Parent.Sections }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a></li>{{ end }}</ul></nav>
<nav class="api"><ul>{{ range .CurrentSection.RegularPages }}<li class="api-row{{ if eq .RelPermalink $.RelPermalink }} selected{{ end }}"><a href="{{ .RelPermalink }}">{{ partial "icon.html" . }}{{ .Title }}</a></li>{{ end }}</ul></nav>
</aside>
<main id="main" class="doc-content">{{ .Content }}</main></div>
<footer class="footer"><p>{{ .Site.Title }}</p><ul><li><a href="/">Home</a></li></ul></footer></body></html>
HTML
# Every sidebar entry carries an inline icon, as the site's do.
mkdir -p "$hugo_html/layouts/partials"
cat > "$hugo_html/layouts/partials/icon.html" <<'HTML'
<svg class="icon" width="14" height="14" viewBox="0 0 24 24" aria-hidden="true"><path fill="currentColor" fill-rule="evenodd" d="M6 2h9l5 5v13a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2zm0 2v16h12V8h-4V4H6zm2 7h8v2H8v-2zm0 4h8v2H8v-2z"/></svg>
HTML
# content/<project>/<version>/<page>.html: each version page's body under front matter with its title.
while IFS= read -r page; do
  rel="${page#"$site/projects/"}"
  project="${rel%%/*}"
  rest="${rel#*/versions/}"
  dir="$hugo_html/content/$project/${rest%/*}"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    [ -f "$hugo_html/content/$project/_index.md" ] || printf -- '---\ntitle: "%s"\n---\n' "$project" > "$hugo_html/content/$project/_index.md"
    printf -- '---\ntitle: "%s"\n---\n' "${rest%/*}" > "$dir/_index.md"
  fi
  awk -v name="${rest##*/}" '
    BEGIN { title = name; sub(/\.html$/, "", title) }
    /<title>/ && !got { t = $0; sub(/.*<title>/, "", t); sub(/<\/title>.*/, "", t); gsub(/"/, "", t); if (t != "") title = t; got = 1 }
    /<body/ { inside = 1; sub(/.*<body[^>]*>/, ""); }
    /<\/body>/ { sub(/<\/body>.*/, ""); if (inside) lines[++n] = $0; inside = 0 }
    inside { lines[++n] = $0 }
    END { printf "---\ntitle: \"%s\"\n---\n", title; for (i = 1; i <= n; i++) print lines[i] }
  ' "$page" > "$dir/${rest##*/}"
done < <(find "$site/projects" -path '*/versions/*' -name '*.html' | sort)
html_inputs=$(find "$hugo_html/content" -name '*.html' | wc -l)
[ "$html_inputs" -eq "$pages" ] || { echo "site_bench: $html_inputs HTML inputs for Hugo, not $pages" >&2; exit 1; }
best hugo-html "$work/hugo-html.log" hugo --quiet --source "$hugo_html" --destination "$work/hugo-html-out"
read -r html_s html_kib html_cpu < "$work/best.hugo-html"
read -r html_pages html_bytes < <(find "$work/hugo-html-out" -name '*.html' -printf '%s\n' |
                                  awk '{ n++; s += $1 } END { print n + 0, n ? int(s / n) : 0 }')
read -r site_avg < <(find "$site/output" -path '*/docs/*' -name '*.html' -printf '%s\n' 2>/dev/null |
                     awk '{ n++; s += $1 } END { print n ? int(s / n) : 0 }')
hugo_version=$(hugo version | awk '{print $2}')

echo
echo "site build: ${site_s} s (CPU ${site_cpu} s), peak memory $((site_kib / 1024)) MiB, $site_pages pages written, $site_css_bytes bytes of CSS ($site_css), $site_errors Error lines"
echo "  time by part: $shares"
echo "hugo $hugo_version, Markdown: ${md_s} s (CPU ${md_cpu} s), peak memory $((md_kib / 1024)) MiB, $md_pages pages written from $pages Markdown files of $(stat -c %s "$body") bytes"
echo "hugo $hugo_version, HTML: ${html_s} s (CPU ${html_cpu} s), peak memory $((html_kib / 1024)) MiB, $html_pages pages written from the $pages version pages (${html_bytes} bytes a page written; the site's docs pages ${site_avg})"
echo "(best of $runs runs each, on $(nproc) hardware threads)"

# Page weight: the sidebar lists of every docs page carry the whole version's API, so their bytes per
# entry decide how a page grows with the API. Over every docs page of the newest version of each
# project of a site: the bytes of the topic and API trays per entry, of which markup (the entry's own
# name and address taken off), and the bytes per page and per version.
sidebar_weight() {  # sidebar_weight <label> <site output folder>
  local label="$1" output="$2" docs latest pages bytes
  for docs in "$output"/*/docs; do
    [ -L "$docs/latest" ] || continue
    latest="$(readlink "$docs/latest")"
    mapfile -t pages < <(find "$docs/$latest" -name '*.html' | sort)
    [ ${#pages[@]} -gt 0 ] || continue
    bytes=$(cat "${pages[@]}" | wc -c)
    python3 "$root/bench/sidebar_weight.py" "${pages[@]}" | {
      read -r sidebar entries markup
      awk -v l="$label" -v p="$(basename "$(dirname "$docs")")" -v v="$latest" -v s="$sidebar" -v e="$entries" \
          -v m="$markup" -v n="${#pages[@]}" -v b="$bytes" 'BEGIN {
        printf "sidebar, %s %s %s: %.0f bytes an entry (%.0f of markup), %d entries; %d pages, %.1f KB a page, %.2f MB the version\n",
               l, p, v, s / e, m / e, e / n, n, b / n / 1000, b / 1e6 }'
    }
  done
}

# The generated stylesheet of a site of 1 and of 100 projects (bench/site_bench_gen.sh, 2 versions of 20
# classes each): it should grow with the looks of the pages, not with their entries or projects.
stylesheet_at_projects() {
  local n dir css
  for n in 1 100; do
    dir="$work/css-$n"
    PROJECTS=$n VERSIONS=2 CLASSES=20 "$root/bench/site_bench_gen.sh" "$cli" "$dir" > "$dir.log" 2>&1 ||
      { echo "site_bench: generating $n projects failed:" >&2; tail -20 "$dir.log" >&2; exit 1; }
    "$cli" site build "$dir/site/.quillmark-site" --porcelain > "$dir.build.log" 2>&1 ||
      { echo "site_bench: building $n projects failed:" >&2; tail -20 "$dir.build.log" >&2; exit 1; }
    css=$(find "$dir/site/output/css" -maxdepth 1 -name 'ul_*.css' ! -name 'ul_site_*' | head -1)
    echo "stylesheet at $n project(s): $(stat -c %s "$css") bytes ($(find "$dir/site/output" -name '*.html' | wc -l) pages)"
    rm -rf "$dir"
  done
}

# A site of real header libraries (bench/site_library_gen.sh), where they are installed: Debian's glm,
# fmt, nlohmann-json and CLI11 headers.
library_page_weight() {
  local libraries=() library
  for library in glm=/usr/include/glm fmt=/usr/include/fmt nlohmann=/usr/include/nlohmann CLI11=/usr/include/CLI; do
    [ -d "${library#*=}" ] && libraries+=("$library")
  done
  [ ${#libraries[@]} -gt 0 ] || { echo "sidebar: no header library installed (libglm-dev, libfmt-dev, nlohmann-json3-dev, libcli11-dev)"; return; }
  "$root/bench/site_library_gen.sh" "$cli" "$work/libraries" "${libraries[@]}" > "$work/libraries.log" 2>&1 ||
    { echo "site_bench: generating the library site failed:" >&2; tail -20 "$work/libraries.log" >&2; exit 1; }
  "$cli" site build "$work/libraries/site/.quillmark-site" --porcelain > "$work/libraries.build.log" 2>&1 ||
    { echo "site_bench: building the library site failed:" >&2; tail -20 "$work/libraries.build.log" >&2; exit 1; }
  sidebar_weight "Debian headers" "$work/libraries/site/output"
}

echo
[ -d "$site/output" ] || "$cli" site build "$site/.quillmark-site" --porcelain > "$work/site.log" 2>&1
sidebar_weight "bench site" "$site/output"
library_page_weight
stylesheet_at_projects

echo
rebuild_rounds
