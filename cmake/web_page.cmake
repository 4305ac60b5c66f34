# Makes a page of the browser build (cmake -P): TEMPLATE with SCRIPT in place of
# @PAGE_SCRIPT@ and, in place of @PROGRAM_SCRIPT@, the program's script inside (PROGRAM)
# or a reference to it beside the page (PROGRAM_SRC), written to OUTPUT.
file(READ ${TEMPLATE} page)
file(READ ${SCRIPT} script)
if(PROGRAM)
    file(READ ${PROGRAM} program)
    # Inside a script element, "</script" would end it early.
    string(REPLACE "</script" "<\\/script" program "${program}")
    set(program "<script>\n${program}\n</script>")
else()
    set(program "<script src=\"${PROGRAM_SRC}\"></script>")
endif()
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@PROGRAM_SCRIPT@" "${program}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
