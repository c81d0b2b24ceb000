file(REMOVE_RECURSE
  "CMakeFiles/example_host.dir/__/examples/host/example_host.c.o"
  "CMakeFiles/example_host.dir/__/examples/host/example_host.c.o.d"
  "example_host"
  "example_host.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang C)
  include(CMakeFiles/example_host.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
