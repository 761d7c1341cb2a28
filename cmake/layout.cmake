# The install layout, as Debian keeps games: the programs in PREFIX/games, their data in PREFIX/share/games/barkwell.
# The game finds its installed data from its own folder, so an installed tree can be moved as a whole.
set(BARKWELL_INSTALL_GAMESDIR "games" CACHE STRING "Folder under the prefix for the game's programs")
set(BARKWELL_INSTALL_SHAREDIR "share/games/barkwell" CACHE STRING "Folder under the prefix for the game's data")
set(BARKWELL_APP_ID "org.barkwell.barkwell")
set(BARKWELL_HOMEPAGE "https://barkwell.example.org" CACHE STRING "The game's home page (metainfo, package)")
# The day this version was made: the metainfo's release entry and the package's changelog.
set(BARKWELL_RELEASE_DATE "2027-01-04")

set(data_folder "/${BARKWELL_INSTALL_SHAREDIR}/data")
cmake_path(RELATIVE_PATH data_folder BASE_DIRECTORY "/${BARKWELL_INSTALL_GAMESDIR}"
  OUTPUT_VARIABLE BARKWELL_DATA_FROM_PROGRAMS)
