# Where `cmake --install` and the Debian package put the program's files, relative to the prefix.
# The program finds its data and helper programs from its own folder by the same relative paths
# (AppPaths.cpp gets them as definitions), so an installed tree works wherever it is unpacked. The
# executable's folder must stay bin/: that name is how the program tells an installed layout.
include_guard(DIRECTORY)

set(TOLVIX_INSTALL_BINDIR bin)
set(TOLVIX_INSTALL_TOOLDIR libexec/tolvix)       # private: the helper programs' names are taken
set(TOLVIX_INSTALL_DATADIR share/tolvix)         # Languages/ and help/
set(TOLVIX_INSTALL_APPSDIR share/applications)
set(TOLVIX_INSTALL_ICONDIR share/icons/hicolor)
set(TOLVIX_INSTALL_METAINFODIR share/metainfo)
set(TOLVIX_INSTALL_MANDIR share/man/man1)

# The desktop entry, the metainfo and the icon are named after the program's reverse-DNS id.
set(TOLVIX_APP_ID example.tolvix.tolvix)
set(TOLVIX_ICON_NAME ${TOLVIX_APP_ID})
# The day this version was released; it moves with the project's version.
set(TOLVIX_RELEASE_DATE 2026-12-24)
