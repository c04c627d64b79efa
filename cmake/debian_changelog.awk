# CHANGELOG.md (Keep a Changelog) in Debian's changelog format, for the Debian packages (a native
# package's /usr/share/doc/PACKAGE/changelog.gz):
#   awk -v package=NAME -v maintainer='NAME <ADDRESS>' -f debian_changelog.awk CHANGELOG.md
# One entry per "## [VERSION] - YYYY-MM-DD" section, the Unreleased section left out; one item
# per "- " bullet, its indented continuation lines joined, headed by its "### " section
# ("Added: ..."), wrapped at 79 columns, Markdown's backticks dropped.

function end_item(  words, n, i, line) {
  if (release && item != "") {
    gsub(/`/, "", item)
    n = split(heading item, words, / +/)
    line = "  *"
    for (i = 1; i <= n; i++) {
      if (length(line) + 1 + length(words[i]) > 79 && line != "  *") {
        body = body line "\n"
        line = "   "
      }
      line = line " " words[i]
    }
    body = body line "\n"
  }
  item = ""
}

function end_release() {
  end_item()
  if (release) printf "%s%s\n\n%s\n -- %s  %s\n", (count++ ? "\n" : ""), head, body, maintainer, date
  release = 0
}

/^ +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
{ end_item() }
/^## / {
  end_release()
  if (match($0, /^## \[[^]]+\] - [0-9]+-[0-9]+-[0-9]+/)) {
    version = $2; gsub(/[][]/, "", version)
    cmd = "date -u -R -d " $4
    cmd | getline date
    close(cmd)
    head = package " (" version ") unstable; urgency=medium"
    body = ""; heading = ""; release = 1
  }
  next
}
/^### / { heading = substr($0, 5) ": "; next }
/^- / { item = substr($0, 3) }
END {
  end_release()
  if (!count) { print "no released version in the changelog" > "/dev/stderr"; exit 1 }
}
