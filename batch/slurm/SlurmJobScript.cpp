#include "batch/slurm/SlurmJobScript.h"

namespace {

// Shell functions shared by both scripts. A frame counts when a file of its
// number is there under its final name and is not empty; a TIFF must also
// hold all of the image data its first directory places, so a file cut short
// does not count. corvane renames a frame to its final name only once it is
// written, so such a file was damaged later (a full disk, a copy that broke
// off) and is rendered again. Only od, wc, tr and awk are needed on a node.
const char* const k_frame_functions = R"sh(frame_is_whole() {
  for frame_file in "$out"/$(printf %04d "$1").*; do
    if [ -f "$frame_file" ] && [ -s "$frame_file" ]; then
      case $frame_file in
        *.tif | *.tiff) tiff_is_whole "$frame_file" && return 0 ;;
        *) return 0 ;;
      esac
    fi
  done
  return 1
}
tiff_is_whole() {
  size=$(wc -c <"$1" | tr -d ' ')
  case $(od -An -tx1 -N4 "$1" | tr -d ' \n') in
    49492a00) e=little ;;
    4d4d002a) e=big ;;
    49492b00 | 4d4d002b) return 0 ;;
    *) return 1 ;;
  esac
  ifd=$(od -An -tu4 -j4 -N4 --endian=$e "$1" | tr -d ' \n')
  [ -n "$ifd" ] && [ "$ifd" -ge 8 ] && [ $((ifd + 2)) -le "$size" ] || return 1
  n=$(od -An -tu2 -j"$ifd" -N2 --endian=$e "$1" | tr -d ' \n')
  [ -n "$n" ] && [ "$n" -gt 0 ] && [ $((ifd + 6 + n * 12)) -le "$size" ] || return 1
  # The offsets (tags 273, 324) and byte counts (279, 325) of the strips or
  # tiles: inline values, or where an array of them lies.
  places=$(od -An -v -tu2 -j$((ifd + 2)) -N$((n * 12)) --endian=$e "$1" | awk -v e=$e '
    { for (i = 1; i <= NF; i++) w[k++] = $i }
    END {
      for (j = 0; j + 5 < k; j += 6) {
        tag = w[j]; type = w[j + 1]
        if (tag != 273 && tag != 279 && tag != 324 && tag != 325) continue
        kind = (tag == 273 || tag == 324) ? "at" : "len"
        count = e == "little" ? w[j + 2] + w[j + 3] * 65536 : w[j + 2] * 65536 + w[j + 3]
        field = e == "little" ? w[j + 4] + w[j + 5] * 65536 : w[j + 4] * 65536 + w[j + 5]
        if (type == 3 && count == 1) print kind, "inline", w[j + 4]
        else if (type == 3 && count == 2) print kind, "inline", w[j + 4] " " w[j + 5]
        else if (type == 4 && count == 1) print kind, "inline", field
        else if (type == 3 || type == 4) print kind, "u" (type == 3 ? 2 : 4), count, field
        else print "bad"
      }
    }')
  at=
  len=
  while read -r kind how a b; do
    case $how in
      inline) values="$a $b" ;;
      u2 | u4)
        [ $((b + a * ${how#u})) -le "$size" ] || return 1
        values=$(od -An -v -t$how -j"$b" -N$((a * ${how#u})) --endian=$e "$1") ;;
      *) return 1 ;;
    esac
    case $kind in
      at) at=$values ;;
      len) len=$values ;;
      *) return 1 ;;
    esac
  done <<EOF
$places
EOF
  [ -n "$at" ] && [ -n "$len" ] || return 1
  printf '%s\n%s\n' "$(echo $at)" "$(echo $len)" | awk -v size="$size" '
    NR == 1 { n = split($0, offsets) }
    NR == 2 { m = split($0, lengths) }
    END {
      if (n == 0 || n != m) exit 1
      for (i = 1; i <= n; i++) if (offsets[i] + lengths[i] > size) exit 1
      exit 0
    }'
}
)sh";

std::string frames_header(const SlurmJobScript::Frames& frames) {
    return "out=" + SlurmJobScript::quote(frames.output_folder) + "\n" +
           "log=" + SlurmJobScript::quote(frames.log_path) + "\n" +
           "first=" + std::to_string(frames.first) + "\n" + "last=" + std::to_string(frames.last) +
           "\n" +
           // A log that cannot be opened ends the script here.
           "exec >>\"$log\" 2>&1\n";
}

}  // namespace

std::string SlurmJobScript::quote(const std::string& s) {
    std::string quoted = "'";
    for (char c : s) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string SlurmJobScript::render_script(const std::string& corvane,
                                          const std::vector<std::string>& corvane_options,
                                          const std::string& scene, const Frames& frames,
                                          int chunk) {
    std::string command = quote(corvane) + " image";
    for (const std::string& option : corvane_options) {
        command += " " + quote(option);
    }
    command += " -o \"$out\" \"$1-$2\" \"$scene\"";
    return "#!/bin/sh\n"
           "# Farm render: one chunk of frames of a scene per array task.\n"
           "scene=" +
           quote(scene) + "\n" + frames_header(frames) + "chunk=" + std::to_string(chunk) +
           "\n"
           "task=${SLURM_ARRAY_TASK_ID-}\n"
           "case $task in\n"
           "  '' | *[!0-9]*) echo \"Farm render: no array task number\"; exit 2 ;;\n"
           "esac\n"
           "from=$((first + (task - 1) * chunk))\n"
           "to=$((from + chunk - 1))\n"
           "if [ \"$to\" -gt \"$last\" ]; then to=$last; fi\n" +
           k_frame_functions +
           "status=0\n"
           "rendered=0\n"
           // corvane's report is kept aside and then written as one block,
           // each line marked with the task, so the tasks' reports do not
           // interleave in the log.
           "render() {\n"
           "  echo \"Task $task: rendering frames $1-$2\"\n"
           "  rendered=1\n"
           "  code=0\n"
           "  if report=$(mktemp 2>/dev/null); then\n"
           "    " +
           command +
           " >\"$report\" 2>&1 || code=$?\n"
           "    sed \"s/^/Task $task: /\" \"$report\"\n"
           "    rm -f \"$report\"\n"
           "  else\n"
           "    " +
           command +
           " || code=$?\n"
           "  fi\n"
           "  if [ \"$code\" != 0 ]; then\n"
           "    echo \"Task $task: corvane ended with status $code\"\n"
           "    status=$code\n"
           "  fi\n"
           "}\n"
           "start=\n"
           "f=$from\n"
           "while [ \"$f\" -le \"$to\" ]; do\n"
           "  if frame_is_whole \"$f\"; then\n"
           "    if [ -n \"$start\" ]; then render \"$start\" $((f - 1)); start=; fi\n"
           "  elif [ -z \"$start\" ]; then\n"
           "    start=$f\n"
           "  fi\n"
           "  f=$((f + 1))\n"
           "done\n"
           "if [ -n \"$start\" ]; then render \"$start\" \"$to\"; fi\n"
           "if [ \"$rendered\" = 0 ]; then\n"
           "  echo \"Task $task: frames $from-$to are already rendered\"\n"
           "fi\n"
           "exit $status\n";
}

std::string SlurmJobScript::check_script(const Frames& frames) {
    return std::string(
               "#!/bin/sh\n"
               "# Farm render: counts the frames written whole.\n") +
           frames_header(frames) + k_frame_functions +
           "rendered=0\n"
           "missing=\n"
           "f=$first\n"
           "while [ \"$f\" -le \"$last\" ]; do\n"
           "  if frame_is_whole \"$f\"; then\n"
           "    rendered=$((rendered + 1))\n"
           "  else\n"
           "    missing=\"$missing $f\"\n"
           "  fi\n"
           "  f=$((f + 1))\n"
           "done\n"
           "echo \"$rendered of $((last - first + 1)) frames rendered\"\n"
           "if [ -n \"$missing\" ]; then\n"
           "  echo \"Missing frames:$missing\"\n"
           "  exit 1\n"
           "fi\n"
           "exit 0\n";
}
