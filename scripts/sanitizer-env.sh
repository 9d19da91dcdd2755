# Sourced by the scripts that run sanitized programs: how AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer report and stop.
vx_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:check_initialization_order=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$vx_root/scripts/lsan.supp:print_suppressions=0"
unset vx_root
