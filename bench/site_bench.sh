#!/usr/bin/env bash
# Times `site build` of a generated site (bench/site_bench_gen.sh: 10 projects, 3 versions each, 116
# classes a version, every version documented by `build`) and Hugo building the same number of Markdown
# pages of the same size with a minimal layout. Reports the best wall time of BENCH_RUNS runs and its peak
# memory (GNU time) for both, and where the site build spends its CPU time (perf samples with call
# stacks, each counted in the innermost part it falls in).
# Environment: QUILLMARK_BUILD_DIR (default build/), BENCH_RUNS (default 3), PROJECTS, VERSIONS, CLASSES.
# Hugo and perf come from Debian's hugo and linux-perf packages, installed here when missing; nothing
# else uses them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLMARK_BUILD_DIR:-$root/build}"
runs="${BENCH_RUNS:-3}"
cli="$build/bin/quillmark-cli"

[ -x /usr/bin/time ] || { echo "site_bench: GNU time is missing (scripts/install-deps installs it)" >&2; exit 1; }
missing=()
command -v hugo >/dev/null 2>&1 || missing+=(hugo)
command -v perf >/dev/null 2>&1 || missing+=(linux-perf)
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

# best <label> <log> <command...>: runs the command BENCH_RUNS times; prints "seconds peak_KiB cpu_seconds"
# of the fastest.
best() {
  local label="$1" log="$2" i; shift 2
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.$label" "$@" > "$log" 2>&1 ||
      { echo "site_bench: $label failed:" >&2; tail -20 "$log" >&2; exit 1; }
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$work/time.$label"
  done | sort -n | head -1
}

read -r site_s site_kib site_cpu < <(best site "$work/site.log" "$cli" site build "$site/.quillmark-site" --porcelain)
site_pages=$(find "$site/output" -name '*.html' | wc -l)
site_errors=$(grep -c '^E' "$work/site.log" || true)

# Where the time goes: each sample goes to the innermost frame that belongs to one of the parts.
shares="perf not usable here"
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

# Hugo: the same number of pages, each Markdown file as large as an average version page.
hugo_dir="$work/hugo"
mkdir -p "$hugo_dir/layouts/_default" "$hugo_dir/content"
cat > "$hugo_dir/hugo.toml" <<'TOML'
baseURL = "http://localhost/"
title = "Bench"
disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]
# quillmark writes code plainly; highlighting would be most of Hugo's time.
[markup.highlight]
codeFences = false
TOML
cat > "$hugo_dir/layouts/_default/single.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title><link rel="stylesheet" href="/site.css"></head>
<body><nav><a href="/">Home</a> <a href="{{ .Parent.RelPermalink }}">{{ .Parent.Title }}</a></nav>
<main>{{ .Content }}</main></body></html>
HTML
cat > "$hugo_dir/layouts/_default/list.html" <<'HTML'
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>{{ .Title }}</title></head>
<body><ul>{{ range .Pages }}<li><a href="{{ .RelPermalink }}">{{ .Title }}</a></li>{{ end }}</ul></body></html>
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
per_dir=$(( (pages + 29) / 30 ))
for ((i = 0; i < pages; i++)); do
  dir="$hugo_dir/content/v$((i / per_dir))"
  [ -d "$dir" ] || { mkdir -p "$dir"; printf -- '---\ntitle: "Version %s"\n---\n' "$((i / per_dir))" > "$dir/_index.md"; }
  { printf -- '---\ntitle: "Widget%s"\n---\n\n' "$i"; cat "$body"; } > "$dir/widget$i.md"
done
read -r hugo_s hugo_kib hugo_cpu < <(best hugo "$work/hugo.log" hugo --quiet --source "$hugo_dir" --destination "$work/hugo-out")
hugo_pages=$(find "$work/hugo-out" -name '*.html' | wc -l)

echo
echo "site build: ${site_s} s (CPU ${site_cpu} s), peak memory $((site_kib / 1024)) MiB, $site_pages pages written, $site_errors Error lines"
echo "  time by part: $shares"
echo "hugo $(hugo version | awk '{print $2}'): ${hugo_s} s (CPU ${hugo_cpu} s), peak memory $((hugo_kib / 1024)) MiB, $hugo_pages pages written from $pages Markdown files of $(stat -c %s "$body") bytes"
echo "(best of $runs runs each, on $(nproc) hardware threads)"

# A rebuild with nothing changed against a clean build of the same site, best wall time of BENCH_RUNS runs
# each, and the files the rebuild wrote anew (newer than a mark set before it; the downloads are staged
# afresh by every run).
rebuild_time() {  # rebuild_time clean|rebuild: prints the fastest run's seconds
  local i
  for ((i = 0; i < runs; i++)); do
    [ "$1" = rebuild ] || rm -rf "$site/output"
    /usr/bin/time -f '%e' -o "$work/time.$1" "$cli" site build "$site/.quillmark-site" --porcelain > "$work/$1.log" 2>&1 ||
      { echo "site_bench: $1 failed:" >&2; tail -20 "$work/$1.log" >&2; exit 1; }
    cat "$work/time.$1"
  done | sort -n | head -1
}
clean_s=$(rebuild_time clean)
rebuild_s=$(rebuild_time rebuild)
touch "$work/mark"
sleep 1
"$cli" site build "$site/.quillmark-site" --porcelain > "$work/rebuild.log" 2>&1
rewritten=$(find "$site/output" -type f -newer "$work/mark" | wc -l)
total=$(find "$site/output" -type f | wc -l)
echo "rebuild with nothing changed: ${rebuild_s} s against a clean build's ${clean_s} s" \
     "($(awk -v r="$rebuild_s" -v c="$clean_s" 'BEGIN { printf "%.2f", (c > 0 ? r / c : 0) }')x);" \
     "$rewritten of $total files written anew"
