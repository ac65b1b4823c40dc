# Writes the build's stamp (release and the time of this build) into OUTPUT from
# TEMPLATE; run by the build only when a source of the library changed, so the
# stamp says when the code was last built and a build with nothing to do keeps it.
# Build date and time as the system counts them: day 61730 is 1 January 1970, and
# a clock is centiseconds since midnight plus one.
string(TIMESTAMP CORVANE_BUILD_SECONDS "%s" UTC)
math(EXPR CORVANE_BUILD_DAY "${CORVANE_BUILD_SECONDS} / 86400 + 61730")
math(EXPR CORVANE_BUILD_CLOCK "(${CORVANE_BUILD_SECONDS} % 86400) * 100 + 1")
string(TIMESTAMP CORVANE_BUILD_DMY "%d/%m/%y" UTC)
string(TIMESTAMP CORVANE_BUILD_HMS "%H:%M:%S" UTC)
string(TIMESTAMP CORVANE_BUILD_STAMP "%Y%m%d%H%M%S" UTC)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
