-- components
return {
}
