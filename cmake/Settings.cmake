# What a publisher sets for a build. The code reads these from "BuildSettings.h".
set(LX_WEB_HOST "" CACHE STRING "Host, with an optional port, of the product's web service; empty for none")
set(LX_SITE_NAME "the Lumiscope web site" CACHE STRING "How the product's web site is named in texts")
set(LX_COPYRIGHT "Copyright © 2026 the Lumiscope authors" CACHE STRING "The notice in the About box")
set(LX_MAINTAINER "The Lumiscope authors <lumiscope@example.org>" CACHE STRING "Maintainer of the Debian package")
set(LX_FTD_PASS_PHRASE "lumiscope-file-type-database-01" CACHE STRING "Pass phrase of the file-type database")
set(LX_PUBLISHER_KEY "" CACHE STRING "Ed25519 public key, in hexadecimal, that signs installers; empty for none")
set(LX_XLS_DEFAULT_PASSWORD "VelvetSweatshop" CACHE STRING "Tried on an encrypted .xls file; [MS-XLS] publishes it")
set(LX_CMYK_PROFILE "/usr/share/color/icc/ghostscript/default_cmyk.icc" CACHE STRING
    "Press profile for CMYK images that bring none")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/BuildSettings.h @ONLY)
