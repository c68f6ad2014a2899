# Read by cpack before it makes each package: every time stamp it writes (the archive members,
# the files in them) is the one of the build's commit.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_ZENTU_SOURCE_DATE_EPOCH}")
