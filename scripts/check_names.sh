#!/usr/bin/env bash
# Fails on identifiers that break the naming rules of CONTRIBUTING.md: constants
# with a "k" prefix, and "colour" (in either case) in identifiers: the code spells "color".
# Comments, string literals and test names (which may say "colour") are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 perl -e '
  my $bad = 0;
  for my $file (@ARGV) {
    open(my $in, "<", $file) or die "$file: $!";
    local $/;
    my $code = <$in>;
    close $in;
    # Blank out comments, strings and characters, keeping the line breaks.
    $code =~ s{(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)}{ (my $s = $1) =~ s/[^\n]/ /g; $s }gse;
    # Test names and the prefixes of parameterised suites.
    $code =~ s{\b((?:TYPED_)?TEST(?:_F|_P)?\s*\(\s*\w+\s*,\s*\w+|INSTANTIATE_TEST_SUITE_P\s*\(\s*\w+)}{ (my $s = $1) =~ s/[^\n]/ /g; $s }gse;
    # Names the benchmark library gives.
    $code =~ s{\bbenchmark::(?:\w+::)*k\w+}{}g;
    my $line = 1;
    for my $text (split /\n/, $code, -1) {
      while ($text =~ /\b(k[A-Z]\w*|\w*[Cc]olour\w*)\b/g) {
        print "$file:$line: $1\n";
        $bad = 1;
      }
      ++$line;
    }
  }
  exit $bad;
' || {
  echo "Constants are PascalCase without a k prefix, and identifiers spell Color (CONTRIBUTING.md, Names)." >&2
  exit 1
}
