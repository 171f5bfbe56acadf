# bash completion for mitoitin-cli
# The options are read from the program's own usage text, so they follow it.

_mitoitin_cli_options()
{
    "$1" 2>&1 | grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--version' | sort -u
}

_mitoitin_cli()
{
    local cur prev words cword
    _init_completion -s || return

    if [[ $cword -eq 1 ]]; then
        COMPREPLY=($(compgen -W 'convert upload settings --version' -- "$cur"))
        return
    fi
    [[ ${words[1]} == --version ]] && return

    case $prev in
        --out-dir | --save-stages)
            _filedir -d
            return
            ;;
        --logo)
            _filedir '@(png|jp?(e)g|gif|bmp|tif?(f))'
            return
            ;;
        --settings)
            _filedir dat
            return
            ;;
        --uploader)
            _filedir '@(sxcu|json)'
            return
            ;;
        --link-format)
            COMPREPLY=($(compgen -W 'snippet url html bbcode markdown' -- "$cur"))
            return
            ;;
        --preset)
            COMPREPLY=($(compgen -W '0 1 2 3 4 5 6' -- "$cur"))
            return
            ;;
        --text-position | --logo-position)
            COMPREPLY=($(compgen -W '0 1 2 3 4' -- "$cur"))
            return
            ;;
        --text-colour)
            COMPREPLY=($(compgen -W '{0..20}' -- "$cur"))
            return
            ;;
        --overwrite | --json) ;;
        --*)
            # A number, a text or an address: nothing to offer.
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_mitoitin_cli_options "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    case ${words[1]} in
        convert) _filedir '@(jp?(e)g|png|gif|bmp|tif?(f)|heic|heif|avif|webp)' ;;
        upload) _filedir '@(jp?(e)g|png|gif|bmp|tif?(f)|heic|heif|avif|webp)' ;;
    esac
} &&
    complete -F _mitoitin_cli mitoitin-cli
