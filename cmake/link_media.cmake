# link_media.cmake - makes LINK a symbolic link to the folder SOURCE, so that the programs beside
# LINK read the source folder itself: an edit, a new file or a deletion there shows at once, with
# no copy to fall out of step. Whatever else stands at LINK goes first: a copy made by an older
# build (its files are build products) or a link to somewhere else (only the link is removed,
# never what it points at). A link that is already right is left alone.
#   cmake -DSOURCE=<folder> -DLINK=<path> -P link_media.cmake
if(NOT SOURCE OR NOT LINK)
  message(FATAL_ERROR "link_media.cmake: give -DSOURCE=<folder> -DLINK=<path>")
endif()
if(IS_SYMLINK "${LINK}")
  file(READ_SYMLINK "${LINK}" target)
  if(target STREQUAL SOURCE)
    return()
  endif()
  file(REMOVE "${LINK}")
elseif(IS_DIRECTORY "${LINK}")
  message(STATUS "${LINK}: the copy made by an older build is replaced by a link to ${SOURCE}")
  file(REMOVE_RECURSE "${LINK}")
elseif(EXISTS "${LINK}")
  file(REMOVE "${LINK}")
endif()
file(CREATE_LINK "${SOURCE}" "${LINK}" SYMBOLIC)
