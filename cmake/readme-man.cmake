# Writes the korva(1) man page from the README: the first paragraph is the description, the
# flag table of "Running it" the options, the paragraphs after the table the scripts and the
# editors' tools. The README stays the one place the command line is written down. With
# -DPAGE=korva-demo-server, the server's page: the section "The demo league" is its description.
#
#   cmake -DREADME=README.md -DOUT=korva.1 -DVERSION=5.0.0 -DDATADIR=/usr/share/korva
#         [-DPAGE=korva-demo-server] -P cmake/readme-man.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var README OUT VERSION DATADIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "readme-man: ${var} is not set")
  endif()
endforeach()

file(READ "${README}" text)
# CMake lists split on ';' and group on '[' ']', and a backslash escapes: stand-ins for all four
# while the text is a list of lines.
string(REPLACE "\\" "@BS@" text "${text}")
string(REPLACE ";" "@SC@" text "${text}")
string(REPLACE "[" "@LB@" text "${text}")
string(REPLACE "]" "@RB@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

# Markdown of one paragraph to roff: code spans and bold in bold (their minus signs as such),
# links as their text, roff's own escape character escaped.
function(md_to_roff in outvar)
  set(s "${in}")
  string(REPLACE "@BS@|" "|" s "${s}")
  string(REPLACE "@BS@" "\\e" s "${s}")
  string(REPLACE "×" "\\(mu" s "${s}")
  string(REGEX REPLACE "@LB@([^@]*)@RB@\\(([^)]*)\\)" "\\1" s "${s}")
  # The README's own sections are not in the page.
  string(REPLACE "\"For editors\" below" "\"For editors\" in the README" s "${s}")
  set(out "")
  while(TRUE)
    string(FIND "${s}" "`" open)
    if(open EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${s}" 0 ${open} before)
    math(EXPR from "${open} + 1")
    string(SUBSTRING "${s}" ${from} -1 rest)
    string(FIND "${rest}" "`" close)
    if(close EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${rest}" 0 ${close} code)
    math(EXPR after "${close} + 1")
    string(SUBSTRING "${rest}" ${after} -1 s)
    string(REPLACE "-" "\\-" code "${code}")
    string(APPEND out "${before}\\fB${code}\\fR")
  endwhile()
  string(APPEND out "${s}")
  string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" out "${out}")
  string(REPLACE "@SC@" "@SEMI@" out "${out}")
  string(REPLACE "@LB@" "[" out "${out}")
  string(REPLACE "@RB@" "]" out "${out}")
  # A line of text must not start with a roff control character.
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" out "${out}")
  set(${outvar} "${out}" PARENT_SCOPE)
endfunction()

set(section "")
set(description "")
set(options "")
set(after_table "")
set(paragraph "")
set(demo_section "")
set(seen_table FALSE)
set(in_code FALSE)
macro(end_paragraph)
  if(NOT paragraph STREQUAL "")
    md_to_roff("${paragraph}" roff)
    if(section STREQUAL "top" AND description STREQUAL "")
      set(description "${roff}")
    elseif(section STREQUAL "running" AND seen_table)
      string(APPEND after_table ".PP\n${roff}\n")
    elseif(section STREQUAL "demo")
      string(APPEND demo_section ".PP\n${roff}\n")
    endif()
    set(paragraph "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^```")
    end_paragraph()
    if(in_code)
      set(in_code FALSE)
    else()
      set(in_code TRUE)
    endif()
    continue()
  elseif(in_code)
    continue()
  endif()
  if(line MATCHES "^# ")
    end_paragraph()
    set(section "top")
  elseif(line MATCHES "^## ")
    end_paragraph()
    if(line STREQUAL "## Running it")
      set(section "running")
    elseif(line STREQUAL "## The demo league")
      set(section "demo")
    else()
      set(section "other")
    endif()
  elseif(line MATCHES "^\\|")
    end_paragraph()
    if(section STREQUAL "running" AND line MATCHES "^\\| `-")
      set(seen_table TRUE)
      string(REPLACE "@BS@|" "@PIPE@" row "${line}")
      string(REGEX MATCH "^\\| (.*) \\| (.*) \\|$" matched "${row}")
      if(NOT matched)
        message(FATAL_ERROR "readme-man: cannot read the table row: ${line}")
      endif()
      string(REPLACE "@PIPE@" "@BS@|" flag "${CMAKE_MATCH_1}")
      string(REPLACE "@PIPE@" "@BS@|" meaning "${CMAKE_MATCH_2}")
      md_to_roff("${flag}" flag)
      md_to_roff("${meaning}" meaning)
      string(APPEND options ".TP\n${flag}\n${meaning}\n")
    endif()
  elseif(line STREQUAL "")
    end_paragraph()
  else()
    string(STRIP "${line}" stripped)
    if(paragraph STREQUAL "")
      set(paragraph "${stripped}")
    else()
      string(APPEND paragraph " ${stripped}")
    endif()
  endif()
endforeach()
end_paragraph()

if(description STREQUAL "" OR options STREQUAL "")
  message(FATAL_ERROR "readme-man: ${README} has no first paragraph or no flag table under \"Running it\"")
endif()

string(REPLACE "-" "\\-" datadir "${DATADIR}")
if(PAGE STREQUAL "korva-demo-server")
  if(demo_section STREQUAL "")
    message(FATAL_ERROR "readme-man: ${README} has no section \"The demo league\"")
  endif()
  set(page ".TH KORVA\\-DEMO\\-SERVER 1 \"\" \"korva ${VERSION}\" \"User Commands\"
.SH NAME
korva\\-demo\\-server \\- serves a folder of documents as the KORVA league's content service
.SH SYNOPSIS
.B korva\\-demo\\-server
\\fB\\-\\-root\\fR \\fIDIR\\fR [\\fB\\-\\-port\\fR \\fIN\\fR] [\\fB\\-\\-log\\fR \\fIFILE\\fR] [\\fB\\-\\-today\\fR \\fIYYYY\\-MM\\-DD\\fR]
.SH DESCRIPTION
${demo_section}.PP
\\fBkorva\\-demo\\-server\\fR prints its base address (http://127.0.0.1:PORT) and runs until it is
interrupted. The installed demo league is \\fB${datadir}/demo\\fR.
.SH SEE ALSO
\\fBkorva\\fR(1)
")
  string(REPLACE "@SEMI@" ";" page "${page}")
  file(WRITE "${OUT}" "${page}")
  return()
endif()
set(page ".TH KORVA 1 \"\" \"korva ${VERSION}\" \"User Commands\"
.SH NAME
korva \\- the KORVA basketball league's fan app
.SH SYNOPSIS
.B korva
[\\fIOPTION\\fR]...
.br
.B korva lint
\\fIDIR\\fR [\\fB\\-\\-json\\fR] [\\fB\\-\\-today\\fR \\fIYYYY\\-MM\\-DD\\fR] [\\fB\\-\\-teams\\fR \\fIFILE\\fR]
.br
.B korva gallery
\\fIDIR\\fR \\fB\\-\\-out\\fR \\fIOUT\\fR [\\fIOPTION\\fR]...
.br
.B korva push
[\\fB\\-\\-data\\fR \\fIDIR\\fR] \\fIJSON\\fR
.SH DESCRIPTION
${description}
.PP
Without \\fB\\-\\-service\\fR the app serves the demo league installed in \\fB${datadir}/demo\\fR
itself; \\fBkorva\\-demo\\-server \\-\\-root ${datadir}/demo\\fR serves it to other devices.
.SH OPTIONS
${options}.SH SCRIPTS AND TOOLS
${after_table}.SH FILES
.TP
\\fB${datadir}/demo\\fR
the demo league's documents and pictures
.TP
\\fB${datadir}/res\\fR
the app's images and the league's team list
.TP
\\fB$XDG_DATA_HOME/korva\\fR, \\fB$XDG_CACHE_HOME/korva\\fR
the app's documents and caches (unless \\fB\\-\\-data\\fR names a folder)
.SH SEE ALSO
\\fBkorva\\-demo\\-server\\fR(1)
")
string(REPLACE "@SEMI@" ";" page "${page}")
file(WRITE "${OUT}" "${page}")
