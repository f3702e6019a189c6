# TinyGLTF for the web build: the package's header over the implementation cmake/Web.cmake builds.
if(NOT TARGET TinyGLTF::TinyGLTF)
  add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
  set_target_properties(TinyGLTF::TinyGLTF PROPERTIES INTERFACE_LINK_LIBRARIES crestrun_tinygltf)
endif()
set(TinyGLTF_FOUND TRUE)
