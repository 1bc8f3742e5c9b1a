# The Exec value of a desktop entry that runs the program at PATH, with no
# arguments. A path holding a character the entry's command line reserves
# (a space above all: prefixes like "/opt/Family Games") is quoted the way
# desktop launchers read Exec: inside double quotes, ", `, $ and \ take
# a backslash, and then the value's own string escaping doubles every
# backslash. A % is doubled wherever it stands, quoted or not.
function(hb_desktop_exec out path)
  if(path MATCHES "[\n\r]")
    message(FATAL_ERROR "A desktop entry cannot start a program whose path holds a line break: ${path}")
  endif()
  set(value "${path}")
  if(value MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
    string(REPLACE "\\" "\\\\" value "${value}")
  endif()
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
