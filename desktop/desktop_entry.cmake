# Writes the desktop entry, from `template` into `entry`, for the program installed at `program`.
# Run at install time, when the prefix is known.

# Any string value escapes backslashes and control characters.
function(escape_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The command line is split at spaces, so an argument with a space or another character that a
# shell would read is quoted, and in quotes the quote, the backtick, the dollar sign and the
# backslash are escaped. A percent sign would begin a field code.
set(argument "${program}")
if(argument MATCHES "[ \t\n\"'\\\\<>~|&;$*?#()`]")
  foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" argument "${argument}")
  endforeach()
  set(argument "\"${argument}\"")
endif()
string(REPLACE "%" "%%" argument "${argument}")
escape_string("${argument}" exec)
escape_string("${program}" try_exec)
configure_file("${template}" "${entry}" @ONLY)
